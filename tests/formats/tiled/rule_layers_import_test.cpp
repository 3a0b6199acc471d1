// The import of our Tiled export's grids and auto-layers: what it refuses, and that the marks
// change nothing for documents without them.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "formats/tiled/tiled_file.h"
#include "map/map_file.h"
#include "tests/support/scratch_dir.h"

namespace {

// One map layer of 3 by 2 cells holds a single set tile. Below it is a value grid and above it an
// auto-layer fed from that grid, each with tiles laid by rules, so each mark the export writes for
// grids and auto-layers appears.
TileMap ruled_map() {
    TileMap map;
    map.set_size(1, 3, 2);
    map.tiles[4].index = 4;
    Layer grid;
    grid.kind = LayerKind::IntGrid;
    grid.name = "ground";
    grid.rules = "walls";
    // The seed is negative, so the export must keep its sign.
    grid.seed = -7;
    grid.optional_groups = {3, 12};
    grid.values = {0, 1, 2, 999, 0, 0};
    // Fields are in the order the random test fills them: x and y in pixels, tile, flips, alpha,
    // rule and cell. The second laid tile sits at x -3, off any whole cell, with an alpha below
    // one.
    grid.output = {{16, 0, 40, kFlipHorizontal, 1, 5, 1}, {-3, 21, 7, 0, 0.3f, 6, 3}};
    // The grid goes to the bottom of the stack, below the map's tile layer. The auto-layer on top
    // names the grid by its name.
    map.stack.insert(map.stack.begin(), grid);
    Layer shade;
    shade.kind = LayerKind::Auto;
    shade.name = "shade";
    shade.source = "ground";
    shade.output = {{0, 0, 1, 0, 0.5f, 9, 0}};
    map.stack.push_back(shade);
    return map;
}

// Writes ruled_map in the given format with both images named; the count of unmapped tiles is not
// checked.
std::string exported(TiledFormat format) {
    TiledExportOptions options;
    options.sheet_image = "sheet.png";
    options.values_image = "values.png";
    int64_t unmapped = 0;
    return write_tiled(ruled_map(), format, options, unmapped);
}

// When from is missing, the failure is recorded and the text comes back unchanged, so the read
// that follows still runs.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

TEST(RuleLayersImport, OurExportComesBackWhole) {
    ScratchDir dir;
    for (const TiledFormat format : {TiledFormat::tmx, TiledFormat::json}) {
        TileMap back;
        std::string error;
        ASSERT_TRUE(read_tiled(exported(format), format, dir.path(), back, error)) << error;
        // Compares with ==, so names, seeds, groups, values and each laid tile must come back, not
        // only the cells.
        EXPECT_TRUE(back == ruled_map());
    }
}

// Random stacks of grids and auto-layers whose rules laid tiles on and off the grid, stacked
// deep in cells and at many alphas (past the tile layers one layer may have), through both
// formats and back.
TEST(RuleLayersImport, RandomOutputsComeBackInTheirOrder) {
    ScratchDir dir;
    std::mt19937 rng(1218);
    for (int round = 0; round < 40; ++round) {
        TileMap map;
        // One or two layers of 1 to 9 by 1 to 7 cells, with indices from -1 to 38.
        map.set_size(1 + int(rng() % 2), 1 + int(rng() % 9), 1 + int(rng() % 7));
        const int cells = map.width * map.height;
        for (Tile& t : map.tiles) t.index = int16_t(int(rng() % 40) - 1);
        Layer grid;
        grid.kind = LayerKind::IntGrid;
        grid.name = "g";
        grid.values.resize(size_t(cells));
        // Two thirds of the grid's cells are 0; the rest hold 1 to 20.
        for (uint16_t& v : grid.values) v = uint16_t(rng() % 3 ? 0 : 1 + rng() % 20);
        // The grid goes below or above the first map layer.
        map.stack.insert(map.stack.begin() + std::ptrdiff_t(rng() % 2), grid);
        // Zero to two auto-layers, all reading g, named by a counter that runs down.
        for (int n = int(rng() % 3); n > 0; --n) {
            Layer a;
            a.kind = LayerKind::Auto;
            a.name = "a" + std::to_string(n);
            a.source = "g";
            a.seed = int32_t(rng());
            map.stack.push_back(a);
        }
        // Alphas are k/3 or k/200 for k from 1 up, so some rounds use few levels and others many,
        // which must all read back equal.
        const int alphas = rng() % 2 ? 3 : 200;
        for (Layer& l : map.stack) {
            if (l.kind != LayerKind::IntGrid && l.kind != LayerKind::Auto) continue;
            for (int i = int(rng() % 150); i > 0; --i) {
                const int cell = int(rng() % uint32_t(cells));
                // One laid tile in five is moved off its cell's corner, x by -20 to 19 pixels and
                // y by 0 to 8.
                const bool off = rng() % 5 == 0;
                l.output.push_back({cell % map.width * 16 + (off ? int(rng() % 40) - 20 : 0),
                                    cell / map.width * 16 + (off ? int(rng() % 9) : 0), int32_t(rng() % 480),
                                    uint8_t(rng() % 8), float(rng() % uint32_t(alphas) + 1) / float(alphas),
                                    int32_t(rng() % 100), int32_t(rng() % uint32_t(cells))});
            }
        }
        for (const TiledFormat format : {TiledFormat::tmx, TiledFormat::json}) {
            TiledExportOptions options;
            // Odd rounds write CSV; even rounds write base64 with zlib.
            options.encoding = round % 2 ? LayerEncoding::csv : LayerEncoding::base64_zlib;
            int64_t unmapped = 0;
            TileMap back;
            std::string error;
            ASSERT_TRUE(read_tiled(write_tiled(map, format, options, unmapped), format, dir.path(), back, error))
                << "round " << round << ": " << error;
            // == also compares the order of each layer's laid tiles.
            EXPECT_TRUE(back == map) << "round " << round;
        }
    }
}

TEST(RuleLayersImport, BrokenMarksAreRefusedWithTheReason) {
    // Each case swaps one piece of the exported TMX, which must be found, for a broken one and
    // names the reason expected.
    const std::string tmx = exported(TiledFormat::tmx);
    const struct {
        std::string from, to;
        const char* reason;
    } cases[] = {
        {"\"tilemap-seed\" type=\"int\" value=\"-7\"", "\"tilemap-seed\" value=\"x\"", "layer \"ground\" has the seed \"x\", not a 32-bit number"},
        {"value=\"3 12\"", "value=\"3 a\"", "layer \"ground\" has optional groups \"3 a\" that are not numbers"},
        {"0,481,482,", "0,481,5,", "layer \"ground\" has gid 5 at cell 2, which is no value of the \"values\" tileset"},
        {"value=\"0 5 1\"", "value=\"0 5\"", "layer \"ground laid 1\" has no list of its tiles' places, rules and cells"},
        {"value=\"0 5 1\"", "value=\"0 5 1 2 0 0\"", "layer \"ground laid 1\" lists more tiles than it holds"},
        {"value=\"0 9 0\"", "value=\"1 9 0\"", "layer \"shade\" lays tiles whose places are not 0 to 0 each once"},
        {"<property name=\"tilemap-index\" type=\"int\" value=\"1\" />", "", "tile object 1 has no place, rule and cell of 32 bits"},
        {"x=\"-3\"", "x=\"-3.5\"", "tile object 1 is not at a whole pixel of 32 bits"},
        {"gid=\"8\"", "gid=\"481\"", "tile object 1 has gid 481, which is no tile of the sheet"},
        {"\"tilemap-source\" value=\"ground\"", "\"tilemap-source\" value=\"sky\"",
         "its grids and auto-layers cannot be held: auto-layer \"shade\" reads the grid \"sky\", which is not in the map"},
        {"name=\"tilemap-layer\" value=\"grid\"", "name=\"tilemap-layer\" value=\"plain\"", "several tilesets (2)"},
    };
    ScratchDir dir;
    for (const auto& c : cases) {
        TileMap map;
        std::string error;
        // The read is refused, and the reason given is found in the error, which must stay on one
        // line.
        EXPECT_FALSE(read_tiled(replaced(tmx, c.from, c.to), TiledFormat::tmx, dir.path(), map, error)) << c.to;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.to << " gave: " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

}  // namespace
