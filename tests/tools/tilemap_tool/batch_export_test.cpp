// tilemap-tool export MAP... -o FOLDER/: one file per map and the tileset images they share.
#include <gtest/gtest.h>

#include <filesystem>

#include "formats/tiled/tiled_file.h"
#include "map/map_file.h"
#include "tests/support/same_map.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/tool_run.h"

namespace {

class BatchExport : public ::testing::Test {
protected:
    ScratchDir dir;
    const std::string data = std::filesystem::absolute("data.dat").string();

    // Writes one layer of 3 by 2 cells holding indices 0 to 5, with the first cell's first flag
    // set to `solid`.
    std::string save(const std::string& name, int tile_size, bool solid) {
        TileMap map;
        map.set_size(1, 3, 2);
        map.tile_size = int16_t(tile_size);
        for (size_t i = 0; i < map.tiles.size(); ++i) map.tiles[i].index = int16_t(i);
        map.tiles[0].flags[0] = solid;
        std::string error;
        EXPECT_TRUE(write_map(map, dir / name, error)) << error;
        return dir / name;
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(dir / name); }
};

TEST_F(BatchExport, EachMapGetsItsFileAndTheySharePlainImages) {
    const std::string a = save("a.map", 16, false), b = save("b.map", 16, true);
    // The trailing slash on -o names a folder, which the tool creates.
    const ToolRun r = run_tool("export " + q(a) + " " + q(b) + " -o " +
                               q(dir / "out/") + " --format tmx --data " + q(data));
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* name : {"out/a.tmx", "out/b.tmx", "out/sheet.png", "out/flags.png"})
        EXPECT_TRUE(exists(name)) << name;
    // Both maps use 16-pixel tiles, so they share sheet.png rather than each getting an image
    // named after it.
    EXPECT_FALSE(exists("out/a-sheet.png"));
    for (const char* name : {"a", "b"}) {
        const std::string text = file_text(dir / ("out/" + std::string(name) + ".tmx"));
        EXPECT_NE(text.find("source=\"sheet.png\""), std::string::npos) << name;
        TileMap back, want;
        std::string error;
        // Reads back relative to the out folder so the sheet.png reference resolves, then compares
        // with the map as saved.
        ASSERT_TRUE(read_tiled(text, TiledFormat::tmx, dir / "out", back, error)) << error;
        ASSERT_TRUE(read_map(dir / (std::string(name) + ".map"), want, error)) << error;
        EXPECT_TRUE(same_map(back, want)) << name;
    }
}

TEST_F(BatchExport, OtherTileSizesGetImagesOfTheirOwn) {
    const std::string a = save("a.map", 16, true), b = save("b.map", 24, true);
    const ToolRun r = run_tool("export " + q(a) + " " + q(b) + " -o " +
                               q(dir / "out/") + " --format json --data " + q(data));
    ASSERT_EQ(r.status, 0) << r.err;
    // The 24-pixel map gets images of its own with a -24 suffix, and its JSON refers to them.
    EXPECT_NE(file_text(dir / "out/b.json").find("\"sheet-24.png\""), std::string::npos);
    for (const char* name : {"out/sheet.png", "out/flags.png", "out/sheet-24.png", "out/flags-24.png"})
        EXPECT_TRUE(exists(name)) << name;
}

TEST_F(BatchExport, ABadMapIsNamedAndTheOthersAreStillWritten) {
    const std::string a = save("a.map", 16, false), c = save("c.map", 16, false);
    const std::string bad = dir / "bad.map";
    std::filesystem::create_directory(dir / "out");
    { std::ofstream(bad) << "not a map"; }
    { std::ofstream(dir / "out/bad.png") << "old"; }
    for (const char* format : {"png", "tmx"}) {
        const ToolRun r = run_tool("export " + q(a) + " " + q(bad) + " " + q(c) +
                                   " -o " + q(dir / "out/") + " --format " + format +
                                   " --data " + q(data));
        EXPECT_EQ(r.status, 1) << format;
        // rfind from position 0 tests a prefix: the message starts with the program name and the
        // bad path.
        EXPECT_EQ(r.err.rfind("tilemap-tool: " + bad + ": ", 0), 0u) << r.err;
        // The only newline is the last character, so the error is exactly one line.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
        for (const char* name : {"a", "c"})
            EXPECT_TRUE(exists("out/" + std::string(name) + "." + format)) << name << format;
    }
    EXPECT_EQ(file_text(dir / "out/bad.png"), "old");
    EXPECT_FALSE(exists("out/bad.tmx"));
}

TEST_F(BatchExport, MistakesAreUsageErrors) {
    const std::string a = save("a.map", 16, false);
    std::filesystem::create_directory(dir / "sub");
    const std::string a2 = dir / "sub/a.map";
    std::filesystem::copy_file(a, a2);
    // In order: two maps into one file, a folder given without --format, two inputs both named
    // a.map into one folder, and --watch with a folder.
    const std::string cases[] = {
        "export " + q(a) + " " + q(a) + " -o " + q(dir / "x.tmx"),
        "export " + q(a) + " -o " + q(dir / "out/"),
        "export " + q(a) + " " + q(a2) + " -o " + q(dir / "out/") + " --format png",
        "export " + q(a) + " -o " + q(dir / "out/") + " --format tmx --watch"};
    for (const std::string& args : cases) {
        const ToolRun r = run_tool(args + " --data " + q(data));
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    }
    // None of the rejected runs may have made the output folder.
    EXPECT_FALSE(exists("out"));
}

}  // namespace
