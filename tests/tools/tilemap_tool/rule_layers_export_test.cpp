// Integer grids and auto-layers exported for Tiled, judged by Tiled's own programs:
// tmxrasterizer draws what the rules laid as the same tiles in plain tile layers, and
// `tiled --export-map` reads the marks, opacities, tile objects and values' names back.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "formats/image/png_file.h"
#include "formats/tiled/tiled_file.h"
#include "map/map_file.h"
#include "tests/support/file_bytes.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/tiled_run.h"

namespace {

// Made absolute once, from the working directory the test program starts in, so every --data
// argument below names the same file wherever the scratch folder is.
const std::string kData = std::filesystem::absolute("data.dat").string();

// Builds an IntGrid covering the map's whole cell count. It takes the rules "walls", which the
// second test names, and the seed and optional groups it reads back as marks.
Layer grid_of(const TileMap& map) {
    Layer g;
    g.kind = LayerKind::IntGrid;
    g.name = "ground";
    g.rules = "walls";
    g.seed = 42;
    g.optional_groups = {7, 9};
    // Sized in size_t so width times height is not multiplied in int. Every cell starts at value
    // 0, which exports as gid 0, no tile.
    g.values.assign(size_t(map.width) * size_t(map.height), 0);
    // Flat indices in a 6-wide map: index 1 is cell (1, 0) with value 2, and index 5 is cell (5,
    // 0) with value 1.
    g.values[1] = 2;
    g.values[5] = 1;
    return g;
}

// A 6x5 map of one tile layer, a hidden grid and an auto-layer reading it, which laid two
// tiles in cell (1, 1), one in (4, 0) and one off the grid near cell (3, 3).
TileMap ruled_map(float alpha = 1) {
    TileMap map;
    map.set_size(1, 6, 5);
    map.cell(0, 0, 0).index = 5;
    map.cell(0, 1, 1).index = 0;
    Layer grid = grid_of(map);
    // Hidden, so tmxrasterizer, which skips hidden layers unless told otherwise, leaves the grid
    // out and the picture can match plain_map, which has no grid.
    grid.visible = false;
    map.stack.push_back(grid);
    Layer a;
    a.kind = LayerKind::Auto;
    a.name = "shade";
    a.source = "ground";
    // Each entry is pixel x, pixel y, sheet tile, flips, alpha, rule and cell index. (16, 16) is
    // cell (1, 1) at 16 pixels a cell, index 1*6+1 = 7; (64, 0) is cell 4; (51, 53) lies 3 and 5
    // pixels past cell (3, 3)'s corner (48, 48), index 3*6+3 = 21. Only the second tile takes
    // `alpha`.
    a.output = {{16, 16, 241, 0, 1, 3, 7}, {16, 16, 244, kFlipHorizontal, alpha, 4, 7}, {64, 0, 30, kFlipVertical, 1, 3, 4},
                {51, 53, 246, kFlipDiagonal, 1, 5, 21}};
    map.stack.push_back(a);
    return map;
}

// The same pictures as plain tile layers: the second tile of (1, 1) a layer above, and the
// off-grid tile at cell (3, 3).
TileMap plain_map() {
    TileMap map;
    map.set_size(3, 6, 5);
    map.cell(0, 0, 0).index = 5;
    map.cell(0, 1, 1).index = 0;
    map.cell(1, 1, 1).index = 241;
    map.cell(1, 4, 0) = Tile{30, {false, false}, kFlipVertical};
    map.cell(2, 1, 1) = Tile{244, {false, false}, kFlipHorizontal};
    map.cell(2, 3, 3) = Tile{246, {false, false}, kFlipDiagonal};
    return map;
}

class RuleLayersExport : public ::testing::Test {
protected:
    ScratchDir dir;
    // Uses EXPECT, so a failed write is reported but the path is still returned and the caller
    // goes on.
    std::string save(const TileMap& map, const std::string& name) {
        std::string error;
        EXPECT_TRUE(write_map(map, dir / name, error)) << error;
        return dir / name;
    }
    // Runs the map through the tool's TMX export and then tmxrasterizer, and returns the PNG's
    // RGBA bytes. --no-smoothing keeps tiles unfiltered so pixels can be compared exactly.
    std::vector<uint8_t> rasterized(const TileMap& map, const std::string& name) {
        const std::string m = save(map, name + ".map");
        EXPECT_EQ(tool("export " + q(m) + " -o " + q(dir / (name + ".tmx")) + " --data " + q(kData)), 0);
        EXPECT_EQ(tiled("tmxrasterizer", "--no-smoothing " + q(dir / (name + ".tmx")) + " " + q(dir / (name + ".png"))), 0);
        SourceImage img;
        std::string error;
        // The picture must be 96x80, the 6x5 cells at 16 pixels each.
        EXPECT_TRUE(read_png(dir / (name + ".png"), 1 << 12, 1 << 12, img, error)) << error;
        EXPECT_EQ(img.width, 96);
        EXPECT_EQ(img.height, 80);
        return img.pixels;
    }
};

TEST_F(RuleLayersExport, TmxRasterizerDrawsTheLaidTilesAsPlainLayersOfThemWouldBe) {
    // Both maps go the same way under different names, so their files sit side by side in the
    // scratch folder.
    const std::vector<uint8_t> ours = rasterized(ruled_map(), "ruled"), plain = rasterized(plain_map(), "plain");
    ASSERT_EQ(ours.size(), plain.size());
    ASSERT_EQ(ours.size(), size_t(96 * 80 * 4));
    size_t differing = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 96; ++x) {
            // The off-grid tile lies 3 right and 5 down of cell (3, 3).
            const bool in_off = x >= 51 && x < 67 && y >= 53 && y < 69, in_cell = x >= 48 && x < 64 && y >= 48 && y < 64;
            // Pixels of the off-grid tile are compared with plain's pixel 3 left and 5 up: ours at
            // (51, 53) against plain's (48, 48).
            const int px = in_off ? x - 3 : x, py = in_off ? y - 5 : y;
            // The strip of cell (3, 3) that the shifted tile leaves bare, e.g. (49, 50), holds
            // nothing in ours. So only its alpha byte is checked, and plain is not consulted
            // there.
            if (in_cell && !in_off) {
                differing += ours[size_t(y * 96 + x) * 4 + 3] != 0;  // uncovered there: clear
                continue;
            }
            for (int c = 0; c < 4; ++c) differing += ours[size_t(y * 96 + x) * 4 + c] != plain[size_t(py * 96 + px) * 4 + c];
        }
    EXPECT_EQ(differing, 0u);
    // Exporting a map that has a grid also writes a values image beside the TMX, named with
    // "-values"; a map without a grid gets none.
    EXPECT_TRUE(std::filesystem::exists(dir / "ruled-values.png"));
    EXPECT_FALSE(std::filesystem::exists(dir / "plain-values.png"));
}

// Our TMX and JSON, with the art's names for the values, through Tiled into its JSON.
TEST_F(RuleLayersExport, TiledReadsTheMarksOpacitiesTileObjectsAndValueNames) {
    RuleLayers rules(1);
    rules[0].name = "walls";
    // The quote in "wa\"ter" must come back whole through both XML and JSON escaping. Value 3,
    // with an empty name, is not among the named tiles read back.
    rules[0].values = {{1, "stone", 0x808080, 0}, {2, "wa\"ter", 0x2040ff, 0}, {3, "", 0x00ff00, 0}};
    TiledExportOptions options;
    options.sheet_image = "sheet.png";
    options.values_image = "values.png";
    options.rules = &rules;
    // Each format is written by write_tiled, turned into JSON by Tiled itself and checked the same
    // way; tiled.json is reused.
    for (const TiledFormat format : {TiledFormat::tmx, TiledFormat::json}) {
        const std::string ours = dir / (format == TiledFormat::tmx ? "ours.tmx" : "ours.json");
        int64_t unmapped = 0;
        write_file(ours, write_tiled(ruled_map(0.25f), format, options, unmapped));
        ASSERT_EQ(tiled("tiled", "--export-map json " + q(ours) + " " + q(dir / "tiled.json")), 0);
        const nlohmann::json j = nlohmann::json::parse(read_file(dir / "tiled.json"));
        SCOPED_TRACE(ours);

        // The values tileset is Tiled's second, after the sheet's.
        const nlohmann::json& values = j.at("tilesets").at(1);
        EXPECT_EQ(values.at("name"), "values");
        std::vector<std::string> names;
        for (const auto& t : values.at("tiles")) names.push_back(t.at("properties").at(0).at("value"));
        EXPECT_EQ(names, (std::vector<std::string>{"stone", "wa\"ter"}));

        std::vector<std::string> layers;
        for (const auto& l : j.at("layers")) layers.push_back(l.at("name"));
        EXPECT_EQ(layers, (std::vector<std::string>{"layer 0", "ground", "shade", "shade laid 1", "shade laid 2"}));
        const nlohmann::json &grid = j.at("layers").at(1), &marker = j.at("layers").at(2);
        EXPECT_EQ(grid.at("visible"), false);
        // A value v exports as gid firstgid + v - 1. Cell 1's value 2 is v1 + 1, cell 5's value 1
        // is v1, and value 0 is gid 0.
        const uint32_t v1 = values.at("firstgid");
        EXPECT_EQ(grid.at("data").at(1), v1 + 1);
        EXPECT_EQ(grid.at("data").at(5), v1);
        EXPECT_EQ(grid.at("data").at(0), 0);
        std::map<std::string, nlohmann::json> marks;
        // Keyed by name so the properties' order does not matter; a missing one reads as null and
        // fails its check.
        for (const auto& p : grid.at("properties")) marks[p.at("name")] = p.at("value");
        EXPECT_EQ(marks["tilemap-layer"], "grid");
        EXPECT_EQ(marks["tilemap-rules"], "walls");
        EXPECT_EQ(marks["tilemap-seed"], 42);
        EXPECT_EQ(marks["tilemap-groups"], "7 9");
        marks.clear();
        // The auto-layer itself is the object layer "shade", whose marks name its kind and source.
        // The tiles it laid on cells follow it in their own tile layers.
        for (const auto& p : marker.at("properties")) marks[p.at("name")] = p.at("value");
        EXPECT_EQ(marks["tilemap-layer"], "auto");
        EXPECT_EQ(marks["tilemap-source"], "ground");

        // Only the tile off the grid becomes an object; the three on cells are in "shade laid 1"
        // and "shade laid 2".
        ASSERT_EQ(marker.at("objects").size(), 1u);
        const nlohmann::json& o = marker.at("objects").at(0);
        // Gid 247 for sheet tile 246, with Tiled's diagonal-flip bit 0x20000000.
        EXPECT_EQ(o.at("gid"), 247u | 0x20000000u);
        EXPECT_EQ(o.at("x"), 51);
        // Tiled places tile objects by their bottom-left corner, so y is 53 + 16 = 69.
        EXPECT_EQ(o.at("y"), 69);
        // Cell (1, 1)'s two tiles are split over two layers. The second carries the 0.25 alpha as
        // its opacity, and its cell 7 holds tile 244 as gid 245 with the horizontal-flip bit
        // 0x80000000.
        EXPECT_EQ(j.at("layers").at(3).at("opacity"), 1);
        EXPECT_EQ(j.at("layers").at(4).at("opacity"), 0.25);
        EXPECT_EQ(j.at("layers").at(4).at("data").at(7), 245u | 0x80000000u);
        // Tiled's next object id must lie past every id in use.
        EXPECT_GT(j.at("nextobjectid"), o.at("id"));
    }
}

// Our document through Tiled into the other format, then imported: the same map file.
TEST_F(RuleLayersExport, TiledConvertsOurExportAndImportGivesTheMapBackByteForByte) {
    TileMap map = ruled_map(0.25f);
    map.stack[1].output.push_back({32, 0, 2, 0, 0.5f, 11, 9});  // a grid's own output, at another alpha
    map.stack[1].output.push_back({-7, 3, 3, 0, 1, 12, 0});     // and off the grid
    const std::string saved = save(map, "m.map");
    // Each pair is the format our export writes and the one Tiled converts it to; tmx to tmx
    // checks Tiled's own rewrite of our TMX.
    for (const auto& [ours, theirs] : {std::pair{"tmx", "json"}, {"json", "tmx"}, {"tmx", "tmx"}}) {
        SCOPED_TRACE(std::string(ours) + " -> " + theirs);
        const std::string out = dir / (std::string("ours.") + ours), converted = dir / (std::string("tiled.") + theirs);
        ASSERT_EQ(tool("export " + q(saved) + " -o " + q(out) + " --data " + q(kData)), 0);
        ASSERT_EQ(tool("import " + q(out) + " -o " + q(dir / "direct.map")), 0);
        // Our own import must first rebuild saved's bytes exactly, so a difference in the later
        // check comes from the trip through Tiled.
        EXPECT_EQ(read_file(dir / "direct.map"), read_file(saved));
        ASSERT_EQ(tiled("tiled", std::string("--export-map ") + theirs + " " + q(out) + " " + q(converted)), 0);
        ASSERT_EQ(tool("import " + q(converted) + " -o " + q(dir / "back.map")), 0);
        EXPECT_EQ(read_file(dir / "back.map"), read_file(saved));
    }
}

}  // namespace
