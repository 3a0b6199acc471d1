/*
 * Checks resize_keeping_cells against a cell-by-cell reference on random maps for growth,
 * shrinkage and changes in layer count. The resize must add one history step, and undo and redo
 * must give back the exact maps. Sizes the map cannot hold must be refused with the map unchanged.
 * The current size must succeed without adding a step.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <tuple>

#include "edit/history.h"
#include "edit/map_edit.h"
#include "edit/resize_keeping_cells.h"
#include "tests/support/same_map.h"

namespace {

TileMap random_map(std::mt19937& rng, int layers, int w, int h) {
    TileMap m;
    m.set_size(layers, w, h);
    m.tile_size = 32;
    // Indices run from -100 to 499, so negative ones are covered too, and the two flags are drawn
    // at random for each cell.
    for (Tile& t : m.tiles) t = Tile{int16_t(int(rng() % 600) - 100), {rng() % 2 == 0, rng() % 3 == 0}};
    return m;
}

// Cell by cell: the old one where it lies inside both sizes, else empty.
TileMap reference(const TileMap& old, int layers, int w, int h) {
    TileMap m;
    m.set_size(layers, w, h);
    m.tile_size = old.tile_size;
    for (int k = 0; k < layers; ++k)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) m.cell(k, x, y) = old.contains(k, x, y) ? old.cell(k, x, y) : Tile();
    return m;
}

class ResizeKeepingCells : public ::testing::Test {
protected:
    Document d;
};

}  // namespace

TEST_F(ResizeKeepingCells, MatchesAReferenceOnRandomMaps) {
    // A fixed seed gives the same maps on every run.
    std::mt19937 rng(17);
    const struct {
        const char* name;
        int dl, dw, dh;  // the change of each
    } cases[] = {
        {"wider", 0, 7, 0},   {"narrower", 0, -3, 0}, {"taller", 0, 0, 5},        {"shorter", 0, 0, -4},
        {"both grow", 0, 3, 2}, {"both shrink", 0, -2, -2}, {"one grows, one shrinks", 0, 4, -3},
        {"more layers", 2, 0, 0}, {"fewer layers", -1, 2, -1},
    };
    for (const auto& c : cases)
        for (int round = 0; round < 5; ++round) {
            SCOPED_TRACE(std::string(c.name) + " round " + std::to_string(round));
            // Width and height run from 5 to 13, so even the largest shrink of 4 leaves at least
            // one cell.
            const int l = 2, w = 5 + int(rng() % 9), h = 5 + int(rng() % 9);
            d.map = random_map(rng, l, w, h);
            const TileMap before = d.map;
            // A fresh history means the size of 1 counts only this resize.
            d.history = History();
            ASSERT_TRUE(resize_keeping_cells(d, l + c.dl, w + c.dw, h + c.dh));
            EXPECT_TRUE(same_map(d.map, reference(before, l + c.dl, w + c.dw, h + c.dh)));
            EXPECT_EQ(d.history.size(), 1u);
            ASSERT_TRUE(undo_edit(d));
            EXPECT_TRUE(same_map(d.map, before));
            ASSERT_TRUE(redo_edit(d));
            EXPECT_TRUE(same_map(d.map, reference(before, l + c.dl, w + c.dw, h + c.dh)));
        }
}

TEST_F(ResizeKeepingCells, ASizeTheMapCannotHoldChangesNothing) {
    const TileMap before = d.map;
    // Zero layers, zero width and a negative height are refused, and so is 4097 by 4097.
    for (auto [l, w, h] : {std::tuple{0, 5, 5}, {2, 0, 5}, {2, 5, -1}, {1, 4097, 4097}}) {
        EXPECT_FALSE(resize_keeping_cells(d, l, w, h));
        EXPECT_TRUE(same_map(d.map, before));
    }
    // The default map is 2 layers of 50 × 50, so this call returns true and records no step.
    EXPECT_TRUE(resize_keeping_cells(d, 2, 50, 50));  // the same size: nothing to do
    EXPECT_EQ(d.history.size(), 0u);
}
