// The terrain brush on small hand-made sets: what a corner paints, free corners, the table's
// choice by probability, and the faults of a set.
#include "map/terrain_brush.h"

#include <gtest/gtest.h>

#include <map>

namespace {

constexpr uint8_t A = 1, B = 2;

// Every one of the 16 corner combinations of two terrains, tile 100 + the combination's bits
// (top-left the highest).
TerrainSet complete_set() {
    TerrainSet s;
    s.name = "two";
    s.terrains = {{"a", "#00ff00", 100, 1}, {"b", "#0000ff", 115, 1}};
    for (int bits = 0; bits < 16; ++bits) {
        Corners c;
        for (int k = 0; k < kCorners; ++k) c[std::size_t(k)] = (bits >> (3 - k)) & 1 ? B : A;
        s.tiles.push_back({100 + bits, c, 1});
    }
    return s;
}

TileMap empty_map(int w, int h) {
    TileMap m;
    m.set_size(1, w, h);
    for (Tile& t : m.tiles) t.index = -1;
    return m;
}

void write_cells(TileMap& m, const std::vector<CellWrite>& writes) {
    for (const CellWrite& w : writes) m.cell(0, w.x, w.y).index = w.tile;
}

TEST(TerrainBrush, ACornerOnEmptyCellsPaintsWholeTilesThenTransitions) {
    const TerrainTable table({complete_set()}, 16);
    TileMap m = empty_map(4, 4);
    TerrainRng rng(1);
    std::vector<CellWrite> w;
    ASSERT_TRUE(paint_terrain_corner(m, 0, table, 0, A, 2, 2, rng, w));
    ASSERT_EQ(w.size(), 4u);  // the four cells around the point, all of terrain a
    write_cells(m, w);
    for (int y = 1; y <= 2; ++y)
        for (int x = 1; x <= 2; ++x) EXPECT_EQ(m.cell(0, x, y).index, 100);
    w.clear();
    ASSERT_TRUE(paint_terrain_corner(m, 0, table, 0, B, 2, 2, rng, w));
    write_cells(m, w);
    // b at the middle point: each cell has b at the corner that touches it.
    EXPECT_EQ(m.cell(0, 1, 1).index, 100 + 0b0010);  // bottom-right
    EXPECT_EQ(m.cell(0, 2, 1).index, 100 + 0b0001);  // bottom-left
    EXPECT_EQ(m.cell(0, 1, 2).index, 100 + 0b0100);  // top-right
    EXPECT_EQ(m.cell(0, 2, 2).index, 100 + 0b1000);  // top-left
    w.clear();
    ASSERT_TRUE(paint_terrain_corner(m, 0, table, 0, B, 2, 2, rng, w));
    EXPECT_TRUE(w.empty());  // nothing changes: the cells' corners are as asked
}

TEST(TerrainBrush, FreeCornersComeFromNeighboursInTheSet) {
    const TerrainTable table({complete_set()}, 16);
    TileMap m = empty_map(3, 1);
    m.cell(0, 0, 0).index = 100 + 0b1111;  // all b, left of the empty cell 1
    TerrainRng rng(1);
    std::vector<CellWrite> w;
    ASSERT_TRUE(paint_terrain_corner(m, 0, table, 0, A, 2, 1, rng, w));
    write_cells(m, w);
    // Cell 1: its left corners from cell 0 (b), its bottom-right painted a, its top-right free (a).
    EXPECT_EQ(m.cell(0, 1, 0).index, 100 + 0b1001);
    EXPECT_EQ(m.cell(0, 2, 0).index, 100);
}

TEST(TerrainBrush, NoMatchingTileChangesNothing) {
    TerrainSet s = complete_set();
    s.tiles.erase(s.tiles.begin() + 0b0010);  // no tile with b at the bottom-right alone
    const TerrainTable table({s}, 16);
    TileMap m = empty_map(2, 2);
    for (Tile& t : m.tiles) t.index = 100;
    TerrainRng rng(1);
    std::vector<CellWrite> w = {{9, 9, 9}};
    EXPECT_FALSE(paint_terrain_corner(m, 0, table, 0, B, 1, 1, rng, w));
    EXPECT_EQ(w.size(), 1u);  // what was there before stays
}

TEST(TerrainTable, LooksUpBySetTileAndCornersAndIgnoresOtherTileSizes) {
    TerrainSet other = complete_set();
    other.tile_size = 32;
    const TerrainTable table({other, complete_set()}, 16);
    ASSERT_EQ(table.sets().size(), 1u);
    Corners c;
    EXPECT_EQ(table.set_of(100 + 0b1010, c), 0);
    EXPECT_EQ(c, (Corners{B, A, B, A}));
    EXPECT_EQ(table.set_of(99, c), -1);
    EXPECT_EQ(table.set_of(-1, c), -1);
    EXPECT_EQ(table.set_of(1 << 20, c), -1);
    ASSERT_NE(table.match(0, {A, A, A, A}), nullptr);
    EXPECT_EQ(table.match(0, {A, A, A, 0}), nullptr);
    EXPECT_EQ(table.match(1, {A, A, A, A}), nullptr);
}

TEST(TerrainTable, ChoosesByProbabilityReproduciblyFromASeed) {
    TerrainSet s = complete_set();
    s.tiles.push_back({200, {A, A, A, A}, 3});  // three times as likely as tile 100
    s.tiles.push_back({201, {A, A, A, A}, 0});  // never
    const TerrainTable table({s}, 16);
    const TerrainCandidates* c = table.match(0, {A, A, A, A});
    ASSERT_NE(c, nullptr);
    std::map<int, int> seen;
    TerrainRng rng(42), again(42);
    constexpr int kDraws = 40000;
    for (int i = 0; i < kDraws; ++i) {
        const int16_t t = rng.pick(*c);
        ++seen[t];
        EXPECT_EQ(again.pick(*c), t);
    }
    EXPECT_EQ(seen[201], 0);
    EXPECT_NEAR(double(seen[200]) / kDraws, 0.75, 0.02);
    EXPECT_NEAR(double(seen[100]) / kDraws, 0.25, 0.02);
}

TEST(TerrainSets, FaultsAreNamed) {
    struct Case {
        const char* name;
        void (*edit)(TerrainSets&);
        const char* reason;
    } cases[] = {
        {"a good set", [](TerrainSets&) {}, ""},
        {"tile size 0", [](TerrainSets& s) { s[0].tile_size = 0; }, "terrain set 1 has the tile size 0, not 1..256"},
        {"no terrains", [](TerrainSets& s) { s[0].terrains.clear(); }, "terrain set 1 has 0 terrains, not 1..254"},
        {"a tile past the sheet", [](TerrainSets& s) { s[0].tiles[0].tile = 480; },
         "terrain set 1 tile 480 is past the sheet"},
        {"a corner past the terrains", [](TerrainSets& s) { s[0].tiles[1].corners[2] = 3; },
         "terrain set 1 tile 101 has the terrain 3 at a corner, of 2"},
        {"a tile twice", [](TerrainSets& s) { s.push_back(s[0]); },
         "terrain set 2 tile 100 is in a terrain set already"},
        {"a bad colour", [](TerrainSets& s) { s[0].terrains[1].color = "blue"; },
         "terrain set 1 terrain 2 has the colour \"blue\", not #rrggbb"},
        {"a negative probability", [](TerrainSets& s) { s[0].tiles[0].probability = -1; },
         "terrain set 1 tile 100 has a probability out of 0..1000000"},
        {"a terrain tile past the sheet", [](TerrainSets& s) { s[0].terrains[0].tile = -2; },
         "terrain set 1 terrain 1 shows tile -2, past the sheet"},
        {"too many sets", [](TerrainSets& s) { s.resize(kMaxTerrainSets + 1); },
         "65 terrain sets are more than 64"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TerrainSets sets = {complete_set()};
        c.edit(sets);
        std::string reason;
        EXPECT_EQ(terrain_sets_valid(sets, reason), *c.reason == 0);
        EXPECT_EQ(reason, c.reason);
    }
}

}  // namespace
