// Integer grids and auto-layers in the map file's layers section.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "map/grid_layer_checks.h"
#include "map/layer_section.h"
#include "map/map_file.h"
#include "tests/support/file_bytes.h"
#include "tests/support/scratch_dir.h"

namespace {

// Sizes the grid to one value per cell, all 0. The size_t product keeps a large width times height
// from overflowing int. The rules name defaults to "walls".
Layer grid_layer(std::string name, const TileMap& map, std::string rules = "walls") {
    Layer l;
    l.kind = LayerKind::IntGrid;
    l.name = std::move(name);
    l.rules = std::move(rules);
    l.values.assign(size_t(map.width) * size_t(map.height), 0);
    return l;
}

// An auto-layer is given no values here. Its source names the grid it reads.
Layer auto_layer(std::string name, std::string source) {
    Layer l;
    l.kind = LayerKind::Auto;
    l.name = std::move(name);
    l.rules = "decor";
    l.source = std::move(source);
    return l;
}

// Only tiles[2] holds a tile (index 4); the other cells stay -1, as the cells text in the tests
// shows.
TileMap small_map() {  // 3x2, one tile layer
    TileMap map;
    map.set_size(1, 3, 2);
    map.tiles[2].index = 4;
    return map;
}

// A grid below the tile layer and an auto-layer reading it on top.
TileMap ruled_map() {
    TileMap map = small_map();
    Layer grid = grid_layer("ground", map);
    grid.values = {0, 1, 2, 999, 0, 0};
    grid.seed = -7;
    grid.optional_groups = {3, 12};
    // Each output entry is written as one laid record: x, y, tile, flips and alpha, then two more
    // fields, the last being the cell it is anchored to, which must be one of the map's 6.
    grid.output = {{16, 0, 40, kFlipHorizontal, 1.0f, 5, 1}, {-3, 21, 7, 0, 0.3f, 6, 3}};
    // The grid goes to the bottom of the stack, so the tile layer ends up at position 1 and the
    // auto-layer at position 2, above the grid it reads.
    map.stack.insert(map.stack.begin(), grid);
    Layer over = auto_layer("shade \"x\"", "ground");
    over.visible = false;
    over.output = {{0, 0, 1, 0, 0.5f, 9, 0}};
    map.stack.push_back(over);
    return map;
}

class GridLayersTest : public testing::Test {
protected:
    std::string path(const std::string& name) const { return dir_ / name; }
    // Always writes the same file, so each call replaces the last result.
    std::string saved(const TileMap& map) {
        std::string error;
        EXPECT_TRUE(write_map(map, path("out.map"), error)) << error;
        return read_file(path("out.map"));
    }
    // Writes the given text to its own file, so a test can feed the reader bytes the writer would
    // never produce.
    bool load(const std::string& text, TileMap& map, std::string& error) {
        write_file(path("in.map"), text);
        return read_map(path("in.map"), map, error);
    }
    ScratchDir dir_;
};

TEST_F(GridLayersTest, TheRecordsFollowTheLayersAndTheFlips) {
    // The cells text ends with a space, and the layers section follows after one newline.
    const std::string cells = "3\n2\n1\n16\n-1 0 0 -1 0 0 -1 0 0 -1 0 0 4 0 0 -1 0 0 ";
    // Layer numbers in values and laid records are stack positions counted from 0: grid 0, tile
    // layer 1, auto-layer 2. The grid's record carries its seed -7 and then optional groups 3 and
    // 12. The auto-layer's record ends with its seed, 0 by default. kFlipHorizontal is written as
    // 4, and alpha 1.0 as 1.
    EXPECT_EQ(saved(ruled_map()), cells +
                                      "\ntilemap-layers 1\n"
                                      "grid shown \"ground\" \"walls\" -7 3 12\n"
                                      "tiles shown \"\"\n"
                                      "auto hidden \"shade \\\"x\\\"\" \"decor\" \"ground\" 0\n"
                                      "values 0 0 1 2 999 0 0\n"
                                      "laid 0 16 0 40 4 1 5 1\n"
                                      "laid 0 -3 21 7 0 0.3 6 3\n"
                                      "laid 2 0 0 1 0 0.5 9 0\n"
                                      "end\n");
    TileMap back;
    std::string error;
    ASSERT_TRUE(read_map(path("out.map"), back, error)) << error;
    // The map read back is compared with a freshly built one.
    EXPECT_TRUE(back == ruled_map());
}

// Any mix of kinds, values, outputs and names reads back as it was, and writes the same bytes again.
TEST_F(GridLayersTest, RandomStacksRoundTripExactly) {
    // A fixed seed makes every round repeatable, and the trace names the failing round.
    std::mt19937 rng(20261218);
    for (int round = 0; round < 120; ++round) {
        TileMap map;
        map.set_size(1 + int(rng() % 3), 1 + int(rng() % 80), 1 + int(rng() % 40));
        for (Tile& t : map.tiles) t.index = int16_t(int(rng() % 50) - 1);
        const int64_t cells = int64_t(map.width) * map.height;
        std::vector<std::string> grids;
        for (int n = int(rng() % 4); n > 0; --n) {
            // The first layer made is always a grid, so an auto-layer's source always names a grid
            // that already exists.
            const bool grid = grids.empty() || rng() % 2;
            // Names may end in a space, backslash and quote to exercise escaping. Rules names may
            // be empty.
            Layer l = grid ? grid_layer("g" + std::to_string(grids.size()) + (rng() % 2 ? " \\\"" : ""), map,
                                        rng() % 3 ? "r" : "")
                           : auto_layer(rng() % 2 ? "" : "a", grids[rng() % grids.size()]);
            if (grid) {
                grids.push_back(l.name);
                const int fill = int(rng() % 3);  // empty, sparse, full
                // Values run up to and including kMaxGridValue, the largest the writer accepts.
                for (uint16_t& v : l.values)
                    if (fill == 2 || (fill == 1 && rng() % 5 == 0)) v = uint16_t(rng() % (kMaxGridValue + 1));
            }
            l.visible = rng() % 3 != 0;
            l.seed = int32_t(rng());
            for (int g = int(rng() % 3); g > 0; --g) l.optional_groups.push_back(int32_t(rng() % 2000) - 1000);
            for (int t = int(rng() % 30); t > 0; --t)
                l.output.push_back({int32_t(rng() % 4000) - 2000, int32_t(rng()), int32_t(rng() % 480),
                                    uint8_t(rng() % 8), float(rng() % 1001) / 1000.0f * (rng() % 2 ? 1.0f : 0.7f),
                                    int32_t(rng()), int32_t(rng() % uint64_t(cells))});
            map.stack.insert(map.stack.begin() + std::ptrdiff_t(rng() % (map.stack.size() + 1)), l);
        }
        SCOPED_TRACE("round " + std::to_string(round));
        const std::string bytes = saved(map);
        TileMap back;
        std::string error;
        ASSERT_TRUE(read_map(path("out.map"), back, error)) << error;
        EXPECT_TRUE(back == map);
        // Writing what was read yields the same bytes, so the output depends only on the map.
        EXPECT_EQ(saved(back), bytes);
    }
}

TEST_F(GridLayersTest, ValuesGoAThousandAndTwentyFourALineAndReadInAnySplit) {
    TileMap map;
    map.set_size(1, 100, 30);  // 3000 cells
    Layer grid = grid_layer("g", map);
    for (size_t i = 0; i < grid.values.size(); ++i) grid.values[i] = uint16_t(i % 1000);
    map.stack.push_back(grid);
    const std::string text = saved(map);
    std::vector<size_t> counts;
    // Each values line for layer 1 starts "values 1 ". It has one space after each of those two
    // words and one before each later value, i.e. n + 1 spaces for n values.
    for (size_t at = text.find("\nvalues 1 "); at != std::string::npos; at = text.find("\nvalues 1 ", at + 1)) {
        const std::string line = text.substr(at + 1, text.find('\n', at + 1) - at - 1);
        counts.push_back(size_t(std::count(line.begin(), line.end(), ' ')) - 1);
    }
    // 1024 + 1024 + 952 = 3000 cells.
    EXPECT_EQ(counts, (std::vector<size_t>{1024, 1024, 952}));

    // Keeps everything before the first values line, then rewrites the values seven to a line with
    // CR LF endings and the same layer number. The reader must take this mixed line ending and any
    // split of a layer's values over several lines.
    std::string split = text.substr(0, text.find("\nvalues ")) + "\r\n";
    for (size_t i = 0; i < grid.values.size(); ++i)
        split += (i % 7 == 0 ? std::string(i ? "\r\n" : "") + "values 1" : "") + " " + std::to_string(grid.values[i]);
    split += "\r\nend\r\n";
    TileMap back;
    std::string error;
    ASSERT_TRUE(load(split, back, error)) << error;
    EXPECT_TRUE(back == map);
}

TEST_F(GridLayersTest, MalformedRecordsRefuseTheLoadWithLineAndField) {
    const std::string cells = "3\n2\n1\n16\n-1 0 0 -1 0 0 -1 0 0 -1 0 0 4 0 0 -1 0 0 \ntilemap-layers 1\ntiles shown \"\"\n";
    const std::string grid = "grid shown \"g\" \"r\" 0\n";
    const struct {
        std::string text;  // after the tile layer's record
        const char* reason;
    } cases[] = {
        {"grid shown \"\" \"r\" 0\nend\n", "line 3: field 3 (name): a grid layer needs the name auto-layers read it by"},
        {grid + grid + "end\n", "line 4: field 3 (name): another grid layer is named \"g\""},
        {"grid shown g \"r\" 0\n", "line 3: field 3 (name) is malformed"},
        {"grid shown \"g\" 0\n", "line 3: field 4 (rules) is malformed"},
        {"grid shown \"g\" \"r\"\n", "line 3: field 5 (seed) is malformed"},
        {"grid shown \"g\" \"r\" 99999999999\n", "line 3: field 5 (seed) is malformed"},
        {"grid shown \"g\" \"r\" 0 1 x\n", "line 3: field 7 (optional group) is malformed"},
        {"grid shown \"g\" \"r\\tx\" 0\n", "line 3: field 4 (rules name): a rules name holds a control character"},
        {"grid shown \"g\" \"r\" 0" + [] { std::string s; for (int i = 0; i < 257; ++i) s += " 1"; return s; }() + "\n",
         "line 3: field 262: more than 256 optional groups"},
        {"auto shown \"a\" \"r\" 0\n", "line 3: field 5 (source) is malformed"},
        {"auto shown \"a\" \"r\" \"g\" 0\nend\n", "line 4: the auto-layer \"a\" reads the grid \"g\", which no grid layer above is named"},
        {grid + "auto shown \"a\" \"r\" \"G\" 0\nend\n", "reads the grid \"G\", which no grid layer above is named"},
        {grid + "values 0 1 2 3 4 5 6\n", "line 4: field 2 (layer): 0 is not a grid layer listed above"},
        {grid + "values 2 1 2 3 4 5 6\n", "line 4: field 2 (layer): 2 is not a grid layer listed above"},
        {"values 1 1\n" + grid, "line 3: field 2 (layer): 1 is not a grid layer listed above"},
        {grid + "values 1 1 2 1000 4 5 6\n", "line 4: field 5 (value): 1000 is outside 0..999"},
        {grid + "values 1 1 2 -1 4 5 6\n", "line 4: field 5 (value): -1 is outside 0..999"},
        {grid + "values 1 1 2 x\n", "line 4: field 5 (value) is malformed"},
        {grid + "values 1\n", "line 4: field 3 (value) is malformed"},
        {grid + "values 1 1 2 3 4 5 6 7\n", "line 4: field 9 (value): more values than layer 1's 6 cells"},
        {grid + "values 1 1 2 3\nend\n", "line 5: the values of layer 1 end after 3 of its 6 cells"},
        {grid + "laid 0 0 0 1 0 1 1 0\n", "line 4: field 2 (layer): 0 is not a grid or auto-layer listed above"},
        {grid + "laid 1 0 0 1 0 1 1\n", "line 4: field 9 (cell) is malformed"},
        {grid + "laid 1 0 0 1 0 1 1 0 0\n", "line 4: field 10: text after the last field"},
        {grid + "laid 1 0 0 1 8 1 1 0\n", "line 4: field 6 (flips): 8 is outside 0..7"},
        {grid + "laid 1 0 0 1 0 1.5 1 0\n", "line 4: alpha is outside 0..1"},
        {grid + "laid 1 0 0 1 0 nan 1 0\n", "line 4: alpha is outside 0..1"},
        {grid + "laid 1 0 0 1 0 x 1 0\n", "line 4: field 7 (alpha) is malformed"},
        {grid + "laid 1 0 0 -1 0 1 1 0\n", "line 4: tile -1 is outside 0..32767"},
        {grid + "laid 1 0 0 1 0 1 1 6\n", "line 4: cell 6 is not one of the map's 6"},
        {grid + "grid shown \"h\" \"r\" 0\nlaid 2 0 0 1 0 1 1 0\nlaid 1 0 0 1 0 1 1 0\n",
         "line 6: field 2 (layer): tiles of layer 1 after those of layer 2"},
    };
    // Fields count from 1, the record word being field 1. For example, optional groups start at
    // field 6, so the 257th is field 262. In "values 1 1 2 3 4 5 6 7" the seventh value is field
    // 9. Layer numbers are stack positions, so "values 0" names the tile layer and is refused.
    for (const auto& c : cases) {
        TileMap map = small_map();
        std::string error;
        // A refused load must leave the map it was to fill unchanged, and the message must fit on
        // one line.
        EXPECT_FALSE(load(cells + c.text, map, error)) << c.text.substr(0, 200);
        EXPECT_TRUE(map == small_map());
        EXPECT_EQ(error.find('\n'), std::string::npos);
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text.substr(0, 200) << " gave: " << error;
    }
}

// Memory stays bounded by the limits, whatever a file claims.
TEST_F(GridLayersTest, GridsPastTheValuesLimitAreRefusedBeforeTheyAreHeld) {
    const int64_t cells = 4096 * 2049;  // two grids of them are past the limit
    std::string text = "4096\n2049\n1\n16\n";
    // Each cell writes "-1 0 0 ", seven bytes, so reserving once keeps this large string from
    // regrowing.
    text.reserve(size_t(cells) * 7 + 200);
    for (int64_t n = 0; n < cells; ++n) text += "-1 0 0 ";
    text += "\ntilemap-layers 1\ntiles shown \"\"\ngrid shown \"a\" \"\" 0\ngrid shown \"b\" \"\" 0\nend\n";
    TileMap map;
    std::string error;
    EXPECT_FALSE(load(text, map, error));
    EXPECT_NE(error.find("line 4: another grid of 8392704 cells would be past the limit of 16777216 values in all"),
              std::string::npos) << error;
}

TEST_F(GridLayersTest, AMapItCouldNotReadBackIsNotWritten) {
    const struct {
        const char* name;
        void (*change)(TileMap&);
        const char* reason;
    } cases[] = {
        {"a value past the limit", [](TileMap& m) { m.stack[0].values[1] = 1000; }, "grid \"ground\" holds the value 1000, past 999"},
        {"too few values", [](TileMap& m) { m.stack[0].values.pop_back(); }, "grid \"ground\" holds 5 values for 6 cells"},
        {"an unnamed grid", [](TileMap& m) { m.stack[0].name.clear(); m.stack.pop_back(); }, "a grid layer has no name"},
        {"a source gone", [](TileMap& m) { m.stack.back().source = "sky"; }, "reads the grid \"sky\", which is not in the map"},
        {"a tile off the sheet's numbers", [](TileMap& m) { m.stack[0].output[0].tile = 40000; }, "tile 40000 is outside"},
        {"an anchor off the map", [](TileMap& m) { m.stack[0].output[0].cell = -1; }, "cell -1 is not one of the map's 6"},
    };
    // The "unnamed grid" case also drops the auto-layer, so the missing name, not the auto-layer's
    // source, is the fault reported.
    for (const auto& c : cases) {
        TileMap map = ruled_map();
        c.change(map);
        write_file(path("out.map"), "old");
        std::string error;
        // write_map must refuse before touching the target, so the file still reads "old".
        EXPECT_FALSE(write_map(map, path("out.map"), error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << " gave: " << error;
        EXPECT_EQ(read_file(path("out.map")), "old") << c.name;
    }
}

TEST(GridLayersSize, SetSizeResizesGridsAsTilesAndDropsTheOutputWhenCellsMove) {
    TileMap map = ruled_map();
    ASSERT_TRUE(map.set_size(2, 3, 2));  // only a tile layer more: the cells keep their numbers
    EXPECT_EQ(map.stack[0].output.size(), 2u);
    EXPECT_EQ(map.stack[0].values, (std::vector<uint16_t>{0, 1, 2, 999, 0, 0}));
    // Going from 3 columns to 2 changes cell numbers, so output anchored by cell is dropped in
    // both the grid and the auto-layer.
    ASSERT_TRUE(map.set_size(2, 2, 2));
    EXPECT_EQ(map.stack[0].values, (std::vector<uint16_t>{0, 1, 2, 999}));  // as `tiles`, in memory order
    EXPECT_TRUE(map.stack[0].output.empty());
    ASSERT_EQ(map.stack[2].kind, LayerKind::Auto);  // the new tile layer went on top
    EXPECT_TRUE(map.stack[2].output.empty());
    EXPECT_EQ(map.stack[2].source, "ground");
    map.stack.push_back(grid_layer("second", map));
    // 4096 * 2048 = 8388608 cells a grid, so two grids make exactly 16777216, at the limit and
    // accepted. One more row would pass it, so set_size refuses and the height stays 2048.
    EXPECT_TRUE(map.set_size(1, 4096, 2048));
    EXPECT_FALSE(map.set_size(1, 4096, 2049)) << "two grids past kMaxGridCells";
    EXPECT_EQ(map.height, 2048);
}

}  // namespace
