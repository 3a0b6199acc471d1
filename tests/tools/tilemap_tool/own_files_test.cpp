// No command writes over a file it reads, a file its inputs name, or another of its own
// outputs: every command, each output aimed at each such file by its name and through a link,
// is refused in one line with every file as it was.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "map/map_file.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/tool_run.h"

namespace fs = std::filesystem;

namespace {

// A map over the sheet's own tileset file, which names the sheet's image. (ours.tmx, an
// export, holds its tileset and names ours-sheet.png.)
constexpr const char* kLevelTmx = R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.8" orientation="orthogonal" renderorder="right-down" width="2" height="2" tilewidth="16" tileheight="16" infinite="0" nextlayerid="2" nextobjectid="1">
 <tileset firstgid="1" source="ts.tsx"/>
 <layer id="1" name="ground" width="2" height="2">
  <data encoding="csv">1,2,3,4</data>
 </layer>
</map>
)";

// Every entry of the folder: a file's size and hash, a link's target, a folder's mark.
std::map<std::string, std::string> snapshot(const std::string& dir) {
    std::map<std::string, std::string> entries;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        const std::string name = fs::relative(e.path(), dir).string();
        if (e.is_symlink()) entries[name] = "-> " + fs::read_symlink(e.path()).string();
        else if (e.is_directory()) entries[name] = "folder";
        else {
            const std::string bytes = file_text(e.path().string());
            entries[name] = std::to_string(bytes.size()) + " bytes, hash " +
                            std::to_string(std::hash<std::string>{}(bytes));
        }
    }
    return entries;
}

class OwnFiles : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string data_here = dir / "data.dat";
        fs::copy_file("data.dat", data_here);
        ASSERT_EQ(run_tool("sheet --extract " + q(data_here) + " -o " + q(dir / "sheet.png")).status, 0);
        ASSERT_EQ(run_tool("sheet --extract " + q(data_here) + " -o " + q(dir / "ts.png")).status, 0);
        std::ofstream(dir / "level.tmx") << kLevelTmx;
        TileMap map;
        ASSERT_TRUE(map.set_size(1, 3, 2));
        map.tiles[1].index = 9;
        std::string error;
        ASSERT_TRUE(write_map(map, dir / "level.map", error)) << error;
        ASSERT_EQ(run_tool("export " + q(dir / "level.map") + " --data " + q(data_here) + " -o " +
                           q(dir / "ours.tmx")).status, 0);
        fs::create_directory(dir / "out");
    }

    // Runs `args` with {D} the folder, and expects a one-line refusal that leaves every file.
    void expect_refused(const std::string& args, const std::string& cleanup = "") {
        std::string line = args;
        for (size_t at; (at = line.find("{D}")) != std::string::npos;) line.replace(at, 3, dir.path());
        SCOPED_TRACE(line);
        const auto before = snapshot(dir.path());
        const ToolRun r = run_tool(line);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_TRUE(one_line(r.err)) << r.err;
        EXPECT_NE(r.err.find("is the same file as"), std::string::npos) << r.err;
        EXPECT_EQ(snapshot(dir.path()), before);
        if (!cleanup.empty()) fs::remove(dir / cleanup);
    }

    ScratchDir dir;
};

// Each command, an output of it ({O}) aimed at each file it reads or that its input names.
struct Aim {
    const char* command;
    const char* link_name;  // what {O} is called when it is a link, for the commands that
                            // tell a format by the name
    std::vector<const char*> targets;
};

TEST_F(OwnFiles, NoOutputIsAFileTheCommandReadsOrItsInputNames) {
    const Aim aims[] = {
        {"sheet {D}/sheet.png -o {O}", "via.dat", {"sheet.png", "sheet.tsx"}},
        {"sheet {D}/sheet.png --terrains {D}/ts.tsx -o {O}", "via.dat", {"sheet.png", "ts.tsx"}},
        {"sheet --extract {D}/data.dat -o {O}", "via.png", {"data.dat"}},
        {"import {D}/level.tmx -o {O}", "via.map", {"level.tmx", "ts.tsx", "ts.png"}},
        {"import {D}/ours.tmx -o {O}", "via.map", {"ours.tmx", "ours-sheet.png"}},
        {"import {D}/level.tmx -o {O} --make-data {D}/out/new.dat", "via.map",
         {"level.tmx", "ts.tsx", "ts.png"}},
        {"import {D}/level.tmx -o {D}/out/ --make-data {O}", "via.dat",
         {"level.tmx", "ts.tsx", "ts.png"}},
        {"export {D}/level.map --data {D}/data.dat --format tmx -o {O}", "via.tmx",
         {"level.map", "data.dat"}},
        {"export {D}/level.map --data {D}/data.dat --format json -o {O}", "via.json",
         {"level.map", "data.dat"}},
        {"export {D}/level.map --data {D}/data.dat --format png -o {O}", "via.png",
         {"level.map", "data.dat"}},
        {"export --watch {D}/level.map --data {D}/data.dat --format json -o {O}", "via.json",
         {"level.map", "data.dat"}},
    };
    for (const Aim& aim : aims)
        for (const char* target : aim.targets) {
            std::string direct = aim.command;
            direct.replace(direct.find("{O}"), 3, "{D}/" + std::string(target));
            expect_refused(direct);
            fs::create_symlink(dir / target, dir / aim.link_name);
            std::string linked = aim.command;
            linked.replace(linked.find("{O}"), 3, "{D}/" + std::string(aim.link_name));
            expect_refused(linked, aim.link_name);
        }
}

// The images a folder of exports shares are outputs too, never the datafile it reads.
TEST_F(OwnFiles, AFolderExportsImagesAreNotItsDatafile) {
    fs::copy_file(dir / "data.dat", dir / "out/sheet.png");
    for (const char* format : {"tmx", "json"})
        expect_refused(std::string("export {D}/level.map -o {D}/out/ --format ") + format +
                       " --data {D}/out/sheet.png");
    fs::remove(dir / "out/sheet.png");
    fs::create_symlink(dir / "data.dat", dir / "out/level.png");
    expect_refused("export {D}/level.map -o {D}/out/ --format png --data {D}/data.dat");
}

// Two outputs of one command on one file, by their names or through a link not there yet.
TEST_F(OwnFiles, NoTwoOutputsOfACommandAreOneFile) {
    expect_refused("import {D}/level.tmx -o {D}/one.map --make-data {D}/one.map");
    expect_refused("import {D}/level.tmx -o {D}/out/ --make-data {D}/out/level.map");
    expect_refused("import {D}/level.tmx -o {D}/fresh/ --make-data {D}/fresh//level.map");
    fs::create_symlink(dir / "two.map", dir / "two.dat");
    expect_refused("import {D}/level.tmx -o {D}/two.map --make-data {D}/two.dat", "two.dat");
    expect_refused("sheet --extract {D}/data.dat -o {D}/x.tsx");
    fs::create_symlink(dir / "y.png", dir / "y.tsx");
    expect_refused("sheet --extract {D}/data.dat -o {D}/y.png", "y.tsx");
    fs::create_symlink(dir / "z.tmx", dir / "z-sheet.png");
    expect_refused("export {D}/level.map --data {D}/data.dat -o {D}/z.tmx", "z-sheet.png");
}

// In a folder of exports, the images of a map of another tile size, judged when it is read,
// are not the exports of the maps before it: that map alone is refused.
TEST_F(OwnFiles, AFolderExportsImagesOfAnotherTileSizeAreNotItsExports) {
    TileMap wide;
    ASSERT_TRUE(wide.set_size(1, 2, 2));
    wide.tile_size = 32;
    std::string error;
    ASSERT_TRUE(write_map(wide, dir / "wide.map", error)) << error;
    fs::create_symlink(dir / "out/level.tmx", dir / "out/sheet-32.png");
    const ToolRun r = run_tool("export " + q(dir / "level.map") + " " + q(dir / "wide.map") + " -o " +
                               q(dir / "out/") + " --format tmx --data " + q(dir / "data.dat"));
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(one_line(r.err)) << r.err;
    EXPECT_NE(r.err.find("sheet-32.png: is the same file as the export"), std::string::npos) << r.err;
    EXPECT_EQ(file_text(dir / "out/level.tmx").substr(0, 5), "<?xml");
    EXPECT_FALSE(fs::exists(dir / "out/wide.tmx"));
}

}  // namespace
