// The rules file beside the sheet image: `sheet` takes it into the datafile, `sheet --extract`
// writes it back byte for byte, and a bad one is refused on one line with nothing written.
// `--rules-from` takes an LDtk project's rules over its tileset's image instead.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

#include "formats/datafile/reader.h"
#include "formats/ldtk/ldtk_sheet_rules.h"
#include "map/auto_layer_run.h"
#include "map/rule_text.h"
#include "map/tile_flips.h"
#include "map/tile_sheet.h"
#include "tests/support/tool_run.h"
#include "tests/support/tool_test.h"

namespace {

class SheetRules : public ToolTest {
protected:
    // Extracts the default datafile's sheet to sheet.png. The default has no rules, so no
    // sheet.rules appears beside it.
    void SetUp() override { ASSERT_EQ(run_tool("sheet --extract " + q(data) + " -o " + q(png)).status, 0); }
    const std::string png = dir / "sheet.png", rules = dir / "sheet.rules";
};

const char kRules[] =
    "tilemap-rules 1\n"
    "layer \"walls\" 16\n"
    "  value 1 \"wall\" #ffffff\n"
    "  group 10 \"edges\"\n"
    "    rule 11\n"
    "       .  1  .\n"
    "      -1  1  *\n"
    "       . -*  .\n"
    "      tiles 30\n"
    "      chance 0.5\n"
    "end\n";

TEST_F(SheetRules, TheRulesBesideTheImageGoIntoTheDatafileAndComeBackByteForByte) {
    ASSERT_FALSE(std::filesystem::exists(rules));  // the default art has none
    std::ofstream(rules) << kRules;
    const std::string dat = dir / "ruled.dat", again = dir / "again.dat", out = dir / "out";
    const std::string png2 = out + "/sheet.png";
    std::filesystem::create_directory(out);
    // sheet.rules now lies beside sheet.png, and `sheet` takes it without being told.
    ASSERT_EQ(run_tool("sheet " + q(png) + " -o " + q(dat)).status, 0);
    TileArt art;
    RuleLayers expected;
    std::string error;
    ASSERT_TRUE(read_tile_art_datafile(dat, art, error)) << error;
    ASSERT_TRUE(read_rule_layers_text(kRules, expected, error)) << error;
    EXPECT_TRUE(art.rules == expected);
    ASSERT_EQ(run_tool("sheet --extract " + q(dat) + " -o " + q(png2)).status, 0);
    // Extraction writes sheet.rules beside the extracted image with exactly the given text. Making
    // a datafile again from that pair gives the same bytes.
    EXPECT_EQ(file_text(out + "/sheet.rules"), kRules);
    ASSERT_EQ(run_tool("sheet " + q(png2) + " -o " + q(again)).status, 0);
    EXPECT_TRUE(file_text(again) == file_text(dat));

    // Named, or left out: without rules the datafile is the default's, byte for byte.
    std::filesystem::copy_file(png, dir / "lone.png");
    // lone.png has nothing beside it, so the rules and terrains are named with options. The
    // datafile still matches ruled.dat.
    ASSERT_EQ(run_tool("sheet " + q(dir / "lone.png") + " --rules " + q(rules) + " --terrains " + q(dir / "sheet.tsx") +
                       " -o " + q(again)).status, 0);
    EXPECT_TRUE(file_text(again) == file_text(dat));
    // --no-rules passes over the sheet.rules beside sheet.png and gives the default datafile's
    // bytes.
    ASSERT_EQ(run_tool("sheet " + q(png) + " --no-rules -o " + q(again)).status, 0);
    EXPECT_TRUE(file_text(again) == file_text(data));
}

TEST_F(SheetRules, ABadRulesFileIsRefusedOnOneLineAndNothingIsWritten) {
    const std::string out = dir / "kept.dat";
    std::ofstream(out) << "old";
    std::string even = kRules;
    even.replace(even.find("       .  1  ."), 14, "1 1");
    std::string huge = "tilemap-rules 1\nlayer \"a\" 16\ngroup 1 \"g\"\n";
    for (int i = 0; i < 20000; ++i) huge += "rule " + std::to_string(i) + "\n.\n";
    std::filesystem::create_directory(dir / "folder.rules");
    // A tile past the sheet: the 480x256 sheet holds 30x16 = 480 tiles of 16 pixels, numbered
    // 0..479, so tile 480 is one past.
    struct Case {
        const char* name;
        std::string text, args, reason;
        int status;
    } cases[] = {
        {"an even pattern", even, "", "sheet.rules: rules line 6, rule 11: pattern: 2 cells a row, not an odd count of 1..9", 1},
        {"a tile past the sheet", std::string(kRules).replace(std::string(kRules).find("tiles 30"), 8, "tiles 480"), "",
         "sheet.rules: rules line 5: rule layer 1 \"walls\" rule 11: tiles 1: tile 480 is past the sheet at tile size 16", 1},
        {"20000 rules", huge, "", "sheet.rules: rules line 32772, layer \"a\": more than 16384 rules in all layers", 1},
        {"a folder", kRules, "--rules " + q(dir / "folder.rules"), "folder.rules: not a regular file", 1},
        {"none there", kRules, "--rules " + q(dir / "none.rules"), "none.rules: No such file or directory", 1},
        {"both", kRules, "--rules " + q(rules) + " --no-rules", "give --rules or --no-rules, not both", 2},
        {"extracting", kRules, "--extract --no-rules", "--rules and --no-rules are for making a datafile", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case rewrites sheet.rules beside sheet.png, which `sheet` reads when no --rules is
        // given.
        std::ofstream(rules, std::ios::trunc) << c.text;
        // Only the extracting case starts with --extract, and it takes the datafile in place of
        // the image.
        const ToolRun r = run_tool("sheet " + q(c.args.find("--extract") == 0 ? data : png) + " " + c.args + " -o " + q(out));
        EXPECT_EQ(r.status, c.status);
        // The refusal must fit on one stderr line, and kept.dat keeping "old" shows nothing was
        // written.
        EXPECT_TRUE(one_line(r.err)) << r.err;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
        EXPECT_EQ(file_text(out), "old");
    }
}

const std::string kLdtk = std::string(TILEMAP_FIXTURES) + "/ldtk/";
const std::string kStamps = kLdtk + "AutoLayers_2_stamps.ldtk";
const std::string kIncaImage = kLdtk + "atlas/Inca_front_by_Kronbits-extended.png";

TEST_F(SheetRules, AnLdtkProjectsRulesLandOnTheSheetIndicesOfTheirTilesAndLayWhatLdtkLaid) {
    const std::string dat = dir / "inca.dat", out = dir / "out";
    std::filesystem::create_directory(out);
    const ToolRun made = run_tool("sheet " + q(kIncaImage) + " --rules-from " + q(kStamps) + " -o " + q(dat));
    ASSERT_EQ(made.status, 0) << made.err;
    const std::string project = file_text(kStamps);
    RuleLayers expected;
    std::string error;
    // The tileset's size, 320x224, places the project's tiles on the sheet.
    ASSERT_TRUE(read_ldtk_rules_for_sheet(project, 320, 224, expected, error)) << error;
    TileArt art;
    ASSERT_TRUE(read_tile_art_datafile(dat, art, error)) << error;
    EXPECT_TRUE(art.rules == expected);
    ASSERT_EQ(run_tool("sheet --extract " + q(dat) + " -o " + q(out + "/inca.png")).status, 0);
    // Extraction names the rules file after the image, inca.rules, and it holds the text form of
    // the same rules.
    EXPECT_EQ(file_text(out + "/inca.rules"), rule_layers_text(expected));

    // The tileset is 20 tiles wide, the sheet 30: the level's tiles, ids moved, come out.
    const nlohmann::json doc = nlohmann::json::parse(project);
    // LDtk numbers tiles row by row in its 20-wide tileset (320 / 16). On the sheet of kSheetWidth
    // / 16 columns, id 45, row 2 column 5, becomes 2 * 30 + 5 = 65.
    const auto on_sheet = [](int32_t id) { return id / 20 * (kSheetWidth / 16) + id % 20; };
    // One flag per sheet tile. LDtk's opaqueTiles string has '1' for each opaque tileset tile in
    // id order, and sheet tiles outside the tileset stay false.
    std::vector<bool> opaque(size_t(tiles_in_sheet(16)), false);
    const std::string bits = doc["defs"]["tilesets"][0]["cachedPixelData"]["opaqueTiles"];
    for (size_t id = 0; id < bits.size(); ++id) opaque[size_t(on_sheet(int32_t(id)))] = bits[id] == '1';
    const nlohmann::json& level = doc["levels"][0]["layerInstances"][0];
    const std::vector<uint16_t> values = level["intGridCsv"].get<std::vector<uint16_t>>();
    const std::vector<int32_t> optional = level["optionalRules"].get<std::vector<int32_t>>();
    // Runs the datafile's first rule layer over the first level's first layer instance, with that
    // level's size, seed and optional rules.
    const AutoLayerRun run{art.rules[0], values, level["__cWid"].get<int32_t>(), level["__cHei"].get<int32_t>(),
                           level["seed"].get<int32_t>(), optional, opaque};
    const std::vector<AutoTile> laid = run_auto_rules(run);
    // LDtk's saved autoLayerTiles must match what is laid, tile for tile and in order.
    ASSERT_EQ(laid.size(), level["autoLayerTiles"].size());
    bool moved = false;
    for (size_t i = 0; i < laid.size(); ++i) {
        const nlohmann::json& t = level["autoLayerTiles"][i];
        // LDtk's f holds bit 1 for a horizontal flip and bit 2 for a vertical one. d's two numbers
        // go to rule and cell.
        const int f = t["f"].get<int>();
        AutoTile saved;
        saved.x = t["px"][0].get<int32_t>();
        saved.y = t["px"][1].get<int32_t>();
        saved.tile = on_sheet(t["t"].get<int32_t>());
        saved.flips = uint8_t(((f & 1) ? kFlipHorizontal : 0) | ((f & 2) ? kFlipVertical : 0));
        saved.alpha = t["a"].get<float>();
        saved.rule = t["d"][0].get<int32_t>();
        saved.cell = t["d"][1].get<int32_t>();
        EXPECT_TRUE(laid[i] == saved) << "tile " << i;
        // Ids in the tileset's first row keep their number. At least one tile must have moved, so
        // that the remapping is exercised.
        moved = moved || saved.tile != t["t"].get<int32_t>();
    }
    EXPECT_TRUE(moved);
}

TEST_F(SheetRules, AnLdtkProjectThatCannotLieOnTheSheetIsRefusedOnOneLine) {
    const std::string out = dir / "kept.dat", project = dir / "project.ldtk";
    std::ofstream(out) << "old";
    const nlohmann::json stamps = nlohmann::json::parse(file_text(kStamps));
    // Returns the project text with one integer key changed, in the first layer definition or,
    // when layer is false, in the first tileset definition.
    const auto changed = [&](const char* key, int value, bool layer) {
        nlohmann::json p = stamps;
        (layer ? p["defs"]["layers"][0] : p["defs"]["tilesets"][0])[key] = value;
        return p.dump();
    };
    // A second layer and a second tileset, copies with their own uids, the new layer using the new
    // tileset, so that the rules use two tilesets.
    nlohmann::json two = stamps;
    two["defs"]["layers"].push_back(two["defs"]["layers"][0]);
    two["defs"]["layers"][1]["identifier"] = "Other";
    two["defs"]["layers"][1]["uid"] = 99;
    two["defs"]["tilesets"].push_back(two["defs"]["tilesets"][0]);
    two["defs"]["tilesets"][1]["uid"] = 98;
    two["defs"]["tilesets"][1]["identifier"] = "Copy";
    two["defs"]["layers"][1]["tilesetDefUid"] = 98;
    // With padding 1, tile 42, row 2 column 2 of the 20-wide tileset, starts at 1 + 2 * 16 = 33 on
    // both axes, which is not on a 16-pixel cell.
    struct Case {
        const char* name;
        std::string text, args, reason;
        int status;
    } cases[] = {
        {"another image", stamps.dump(), q(png),
         "project.ldtk: the tileset \"Inca_front_by_Kronbits\" is 320x224, the image 480x256", 1},
        {"padded tiles", changed("padding", 1, false), q(kIncaImage),
         "project.ldtk: layer \"IntGrid\" rule 13: tile 42 lies at pixel 33,33, on no whole sheet cell of 16", 1},
        {"other cells", changed("gridSize", 8, true), q(kIncaImage),
         "project.ldtk: layer \"IntGrid\": its tileset's tiles are 16 pixels, its cells 8", 1},
        {"two tilesets", two.dump(), q(kIncaImage),
         "project.ldtk: the rules use the tilesets \"Inca_front_by_Kronbits\" and \"Copy\"; a sheet holds one", 1},
        {"no project", "", q(kIncaImage) + " --rules-from " + q(dir / "none.ldtk"), "none.ldtk: No such file or directory", 1},
        {"with --rules", "", q(kIncaImage) + " --rules " + q(rules), "give --rules-from without --rules or --no-rules", 2},
        {"extracting", "", "--extract " + q(data), "--rules-from is for making a datafile", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(project, std::ios::trunc) << c.text;
        // Cases without their own --rules-from get project.ldtk appended; the none.ldtk case names
        // its own missing file.
        const std::string args = c.args.find("--rules-from") == std::string::npos
                                     ? c.args + " --rules-from " + q(project) : c.args;
        const ToolRun r = run_tool("sheet " + args + " -o " + q(out));
        EXPECT_EQ(r.status, c.status);
        EXPECT_TRUE(one_line(r.err)) << r.err;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
        EXPECT_EQ(file_text(out), "old");
    }
}

}  // namespace
