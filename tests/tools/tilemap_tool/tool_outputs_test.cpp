// Where tilemap-tool's outputs may go: descriptors the shell handed it, never an input, the
// map and its images as one unit, and the system's reason when a write fails.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "map/map_file.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/tool_run.h"

namespace fs = std::filesystem;

namespace {

class ToolOutputs : public ::testing::Test {
protected:
    void SetUp() override {
        TileMap map;
        ASSERT_TRUE(map.set_size(2, 6, 4));
        map.tiles[3].index = 7;
        map.tiles[5].flags[0] = true;
        std::string error;
        ASSERT_TRUE(write_map(map, map_path, error)) << error;
        // A failed ASSERT here ends SetUp, and gtest then skips the test body, so no test runs
        // without ok.tmx.
        ASSERT_EQ(run_tool("export " + q(map_path) + " -o " + q(tmx) + " --data " + q(data)).status, 0);
    }
    // Declared before map_path and tmx because both are built from it, and members are initialized
    // in declaration order.
    ScratchDir dir;
    const std::string data = fs::absolute("data.dat").string();
    const std::string map_path = dir / "m.map", tmx = dir / "ok.tmx";
};

// The shell opened the file for appending: what was there stays, the map follows it.
TEST_F(ToolOutputs, DescriptorNamesWriteThroughTheInheritedDescriptor) {
    const std::string log = dir / "log", alone = dir / "alone.map";
    ASSERT_EQ(run_tool("import " + q(tmx) + " -o " + q(alone)).status, 0);
    // The bytes a plain file import holds; each descriptor name below must yield exactly these.
    const std::string map_bytes = file_text(alone);
    for (const char* name : {"/dev/stdout", "/dev/fd/1", "/proc/self/fd/1", "-"}) {
        SCOPED_TRACE(name);
        // Reset on each pass so every name starts from the same single line.
        std::ofstream(log) << "keep\n";
        // The third argument has the shell open the log for appending as standard output; a reopen
        // of the name with truncation would lose the "keep" line checked below.
        const ToolRun r = run_tool("import " + q(tmx) + " -o " + name, "", ">>" + q(log));
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(file_text(log), "keep\n" + map_bytes);
    }
    const std::string png = dir / "m.png";
    ASSERT_EQ(run_tool("export " + q(map_path) + " -o " + q(png) + " --data " + q(data)).status, 0);
    // Standard output of a PNG export must match, byte for byte, the file written to m.png.
    const ToolRun r = run_tool("export " + q(map_path) + " --format png -o - --data " + q(data));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, file_text(png));
}

// TMX and JSON take their images beside them, and --extract its tileset file, which a
// descriptor or a device has not.
TEST_F(ToolOutputs, OutputsWithSiblingsRefuseDescriptorsAndDevices) {
    // /dev/null is a device rather than a descriptor name, and is refused the same way.
    for (const char* out : {"/dev/stdout", "/dev/fd/1", "-", "/dev/null"}) {
        SCOPED_TRACE(out);
        const ToolRun r = run_tool("export " + q(map_path) + " --format tmx -o " + out +
                                   " --data " + q(data));
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(one_line(r.err)) << r.err;
        EXPECT_NE(r.err.find("cannot take the tileset images beside it"), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
        // No sibling image may appear under the name plus "-sheet.png", such as
        // "/dev/null-sheet.png", nor "--sheet.png" for "-".
        EXPECT_FALSE(fs::exists(std::string(out) + "-sheet.png"));
        EXPECT_FALSE(fs::exists(dir / "--sheet.png"));
        const ToolRun e = run_tool("sheet --extract " + q(data) + " -o " + out);
        EXPECT_EQ(e.status, 1);
        EXPECT_TRUE(one_line(e.err)) << e.err;
        EXPECT_NE(e.err.find("cannot take the tileset file beside it"), std::string::npos) << e.err;
        EXPECT_EQ(e.out, "");
    }
}

TEST_F(ToolOutputs, AnOutputThatIsAnInputIsRefusedBeforeReading) {
    // png is an extracted sheet, link a symlink to the map, and odd a copy of the map under the
    // name o.tmx's image would take.
    const std::string png = dir / "a.png", link = dir / "link.map", odd = dir / "o-sheet.png";
    ASSERT_EQ(run_tool("sheet --extract " + q(data) + " -o " + q(png)).status, 0);
    fs::create_symlink(map_path, link);
    fs::copy_file(map_path, odd);
    const std::string d = " --data " + q(data);
    const std::string cases[] = {
        "import " + q(tmx) + " -o " + q(tmx),
        "sheet " + q(png) + " -o " + q(png),
        "sheet --extract " + q(data) + " -o " + q(data),
        "export " + q(map_path) + " --format png -o " + q(map_path) + d,
        "export " + q(map_path) + " --format png -o " + q(link) + d,
        "export " + q(map_path) + " -o " + q(dir / "d.json") + " --data " + q(dir / "d-sheet.png"),
        "export " + q(odd) + " -o " + q(dir / "o.tmx") + d,
        "export " + q(dir / "f-flags.png") + " -o " + q(dir / "f.tmx") + d,
    };
    // These copies put the data file and the map at the names the test expects the sixth and
    // eighth cases to write beside d.json and f.tmx; copy_file throws if its target exists, so
    // each copy is made once, outside the loop.
    fs::copy_file(data, dir / "d-sheet.png");
    fs::copy_file(map_path, dir / "f-flags.png");
    for (const std::string& args : cases) {
        SCOPED_TRACE(args);
        // The contents of all five inputs joined; a refused run must leave every one unchanged.
        const std::string before = file_text(map_path) + file_text(png) + file_text(tmx) +
                                   file_text(odd) + file_text(data);
        const ToolRun r = run_tool(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(one_line(r.err)) << r.err;
        EXPECT_NE(r.err.find("is the same file as the input"), std::string::npos) << r.err;
        EXPECT_EQ(file_text(map_path) + file_text(png) + file_text(tmx) + file_text(odd) +
                      file_text(data),
                  before);
    }
    // Refused runs must not create their main outputs either.
    EXPECT_FALSE(fs::exists(dir / "d.json"));
    EXPECT_FALSE(fs::exists(dir / "f.tmx"));
    EXPECT_FALSE(fs::exists(dir / "o.tmx"));
}

// A file size limit stops the big map after its small sheet image is complete: neither the
// old image nor the old map is replaced.
TEST_F(ToolOutputs, AFailedExportLeavesEveryOldFileOfTheUnit) {
    TileMap big;
    // 400 by 400 tiles with varied indices make the map output pass the 200-block limit set below,
    // while the sheet image stays under it.
    ASSERT_TRUE(big.set_size(1, 400, 400));
    for (size_t i = 0; i < big.tiles.size(); ++i) big.tiles[i].index = int16_t(i % 300);
    const std::string big_map = dir / "big.map", out = dir / "pair.tmx";
    std::string error;
    ASSERT_TRUE(write_map(big, big_map, error)) << error;
    // Old contents at both names of the unit, which the failed export must leave as they are.
    std::ofstream(out) << "old map";
    std::ofstream(dir / "pair-sheet.png") << "old sheet";
    const ToolRun r = run_tool("export " + q(big_map) + " -o " + q(out) + " --data " + q(data),
                               "ulimit -f 200");
    EXPECT_EQ(r.status, 1);
    // "File too large" is the standard text for EFBIG.
    EXPECT_NE(r.err.find("File too large"), std::string::npos) << r.err;
    EXPECT_EQ(file_text(out), "old map");
    EXPECT_EQ(file_text(dir / "pair-sheet.png"), "old sheet");
    size_t files = 0;
    // Counts leftovers whose path holds ".tmp-"; none may remain after the failure.
    for (const auto& e : fs::directory_iterator(dir.path())) files += e.path().string().find(".tmp-") != std::string::npos;
    EXPECT_EQ(files, 0u);
}

TEST_F(ToolOutputs, AFailedPngWriteGivesTheSystemsReason) {
    TileMap big;
    ASSERT_TRUE(big.set_size(1, 200, 200));
    // 200 by 200 tiles, a quarter of the map above, still take the PNG past the 100-block limit.
    for (size_t i = 0; i < big.tiles.size(); ++i) big.tiles[i].index = int16_t(i * 7 % 300);
    const std::string big_map = dir / "big.map", png = dir / "big.png";
    std::string error;
    ASSERT_TRUE(write_map(big, big_map, error)) << error;
    const ToolRun r = run_tool("export " + q(big_map) + " -o " + q(png) + " --data " + q(data),
                               "ulimit -f 100");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(one_line(r.err)) << r.err;
    EXPECT_NE(r.err.find("cannot write (File too large)"), std::string::npos) << r.err;
    // A single-file output that fails leaves no file at its name.
    EXPECT_FALSE(fs::exists(png));
}

// The name of the image beside the map is the map's with "-sheet.png" in place of ".tmx".
TEST_F(ToolOutputs, AnExportWhoseImageNameIsTooLongSaysSoBeforeWriting) {
    const std::string out = dir / (std::string(247, 'n') + ".tmx");  // 251 bytes; the sheet's 257
    // 247 n's and "-sheet.png" make 257 bytes, past the 255-byte name limit of common file
    // systems, while the map's 251 bytes fit, so only the image name can fail.
    const ToolRun r = run_tool("export " + q(map_path) + " -o " + q(out) + " --data " + q(data));
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(one_line(r.err)) << r.err;
    EXPECT_NE(r.err.find("the name is too long for its tileset image"), std::string::npos) << r.err;
    // The refusal comes before any write: not even the map is created.
    EXPECT_FALSE(fs::exists(out));
}

}  // namespace
