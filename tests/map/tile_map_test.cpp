/*
 * Checks TileMap's flat cell grid, its layer stack and the tile orientation helpers. Cells live in
 * one vector indexed x + width * (y + height * layer), and set_size resizes that vector in place,
 * so a tile keeps its element number rather than its coordinates. cell() and contains() check each
 * coordinate on its own. The stack test follows tile layers as set_size adds and drops them around
 * a layer of another kind. The flip tests build each orientation as a pixel picture through
 * flipped_pixel and compare those pictures with what the tables give.
 */
#include <gtest/gtest.h>

#include <vector>

#include "map/tile_map.h"

TEST(TileMap, StartsAsFiftyByFiftyByTwoEmpty) {
    TileMap m;
    EXPECT_EQ(m.width, 50);
    EXPECT_EQ(m.height, 50);
    EXPECT_EQ(m.layers, 2);
    EXPECT_EQ(m.tile_size, 16);
    // 50 * 50 * 2 = 5000 cells, each empty: index -1 and no flags.
    ASSERT_EQ(m.tiles.size(), 5000u);
    for (const Tile& t : m.tiles) {
        EXPECT_EQ(t.index, -1);
        EXPECT_FALSE(t.flags[0] || t.flags[1]);
    }
    // The order is layer, x, y: (1, 49, 49) is 49 + 50 * (49 + 50) = 4999, the last element.
    EXPECT_EQ(m.cell_index(1, 49, 49), 4999);
    EXPECT_EQ(m.cell_index(0, 1, 0), 1);
    EXPECT_EQ(m.cell_index(0, 0, 1), 50);
}

TEST(TileMap, SetSizeKeepsArrayPositions) {
    TileMap m;
    m.cell(0, 0, 10).index = 7;  // element 500
    m.cell(1, 0, 0).index = 9;   // element 2500
    m.cell(1, 49, 49).index = 3; // element 4999
    // Only the vector's length changes: element 500 was (0, 0, 10) at width 50 and reads as (0,
    // 20, 8) at width 60, since 500 = 20 + 60 * 8.
    ASSERT_TRUE(m.set_size(2, 60, 50));
    EXPECT_EQ(m.tiles.size(), 6000u);
    EXPECT_EQ(m.cell(0, 20, 8).index, 7);
    // Element 2500 was the first cell of layer 1; at width 60 it is 40 + 60 * 41, still on layer 0
    // because 41 < 50.
    EXPECT_EQ(m.cell(0, 40, 41).index, 9);
    EXPECT_EQ(m.cell(1, 19, 33).index, 3);  // 4999 = 19 + 60 * (33 + 50)
    // The thousand elements added past the old end start empty.
    for (int e = 5000; e < 6000; ++e) EXPECT_EQ(m.tiles[e].index, -1);
}

TEST(TileMap, SetSizeWithSameValuesChangesNothing) {
    TileMap m;
    m.cell(1, 3, 4).index = 5;
    m.cell(1, 3, 4).flags[1] = true;
    // Asking for the current sizes must keep every tile and its flags.
    ASSERT_TRUE(m.set_size(2, 50, 50));
    EXPECT_EQ(m.cell(1, 3, 4).index, 5);
    EXPECT_TRUE(m.cell(1, 3, 4).flags[1]);
    EXPECT_EQ(m.tiles.size(), 5000u);
}

TEST(TileMap, RefusesSizesItCannotHold) {
    struct Case { int layers, width, height; };
    // Zero and negative sizes, and sizes too large to hold; each refusal must leave the sizes, the
    // vector and its contents as they were.
    const Case bad[] = {{0, 50, 50}, {2, 0, 50}, {2, 50, 0}, {-1, 50, 50}, {2, -5, 50},
                        {2, 100000, 100000}, {40000, 1, 1}, {1, 1 << 25, 1}, {4, 4096, 4097}};
    for (const Case& c : bad) {
        TileMap m;
        m.cell(0, 1, 1).index = 4;
        EXPECT_FALSE(m.set_size(c.layers, c.width, c.height)) << c.layers << " " << c.width << " " << c.height;
        EXPECT_EQ(m.width, 50);
        EXPECT_EQ(m.layers, 2);
        EXPECT_EQ(m.tiles.size(), 5000u);
        EXPECT_EQ(m.cell(0, 1, 1).index, 4);
    }
    // Refusal does not follow the cell count alone: 40000 layers of one cell are refused, while 4
    // * 1000 * 1000 = 4,000,000 cells are accepted.
    TileMap big;
    EXPECT_TRUE(big.set_size(4, 1000, 1000));
    EXPECT_EQ(big.tiles.size(), 4000000u);
}

TEST(TileMap, ClearEmptiesEveryCell) {
    TileMap m;
    m.cell(0, 0, 0) = Tile{5, {true, true}};
    m.cell(1, 49, 49) = Tile{6, {false, true}};
    m.clear();
    for (const Tile& t : m.tiles) {
        EXPECT_EQ(t.index, -1);
        EXPECT_FALSE(t.flags[0] || t.flags[1]);
    }
}

TEST(TileMap, ToCellTruncatesTowardZero) {
    TileMap m;
    // The results match (pixel + offset) / tile_size in C++ integer division: (32 + 15) / 16 = 2.
    EXPECT_EQ(m.to_cell(32, 15), 2);
    EXPECT_EQ(m.to_cell(0, 16), 1);
    m.tile_size = 32;
    // (-16 + 5) / 32 = -11 / 32 truncates to 0, not the -1 that flooring would give.
    EXPECT_EQ(m.to_cell(-16, 5), 0);
    EXPECT_EQ(m.to_cell(-160, 0), -5);
}

TEST(TileMap, CellsOutsideTheMapReadEmptyAndSwallowWrites) {
    TileMap m;
    // Each coordinate is checked on its own: (0, 49, 50) has y past the map, though its flat index
    // 49 + 50 * 50 = 2549 lies inside the vector.
    const int outside[][3] = {{-1, 0, 0}, {2, 0, 0}, {0, -1, 0}, {0, 50, 0}, {0, 0, -1}, {0, 0, 50},
                              {0, 49, 50}, {5, 1000, -1000}};
    for (const auto& o : outside) {
        EXPECT_FALSE(m.contains(o[0], o[1], o[2]));
        // cell() still returns an assignable tile for outside coordinates, but the write does not
        // stick and reaches no cell of the map, as the read below and the final loop show.
        m.cell(o[0], o[1], o[2]) = Tile{9, {true, true}};
        EXPECT_EQ(m.cell(o[0], o[1], o[2]).index, -1);
    }
    for (const Tile& t : m.tiles) EXPECT_EQ(t.index, -1);
}

// Tile layers come and go at the top of the stack; the other kinds keep their places.
TEST(TileMap, SetSizeAddsAndDropsTileLayersAtTheTopOfTheStack) {
    TileMap m;
    // The stack starts as two tile layers; an object layer goes between them, so tile layer 1 sits
    // at stack place 2.
    m.stack.insert(m.stack.begin() + 1, object_layer("between"));
    m.tile_layer(1).name = "upper";
    // The new tile layer goes on top at place 3, and the object layer stays at place 1.
    ASSERT_TRUE(m.set_size(3, 50, 50));
    ASSERT_EQ(m.stack.size(), 4u);
    EXPECT_EQ(m.stack[1].name, "between");
    EXPECT_EQ(m.tile_layer(1).name, "upper");
    EXPECT_EQ(m.stack_place(2), 3u);
    // tile_layer_number maps a stack place to a tile layer number, and gives -1 for a place that
    // holds another kind.
    EXPECT_EQ(m.tile_layer_number(1), -1);
    EXPECT_EQ(m.tile_layer_number(2), 1);
    // Going down to one tile layer removes from the top, so "upper" goes and "between" stays.
    ASSERT_TRUE(m.set_size(1, 50, 50));
    ASSERT_EQ(m.stack.size(), 2u);
    EXPECT_EQ(m.stack[0].kind, LayerKind::Tiles);
    EXPECT_EQ(m.stack[1].name, "between");
    EXPECT_FALSE(m.set_size(0, 50, 50));
    EXPECT_EQ(m.stack.size(), 2u);
}

// A 2 x 3 block turned a quarter is 3 x 2, each cell where the turned picture puts it.
TEST(TileFlips, BlocksTurnAsAWhole) {
    // The 2 x 3 block turned a quarter is 3 wide, so its top-left cell lands at x = 3 - 1 = 2.
    EXPECT_EQ(flipped_place(turned_clockwise(0), 0, 0, 2, 3).x, 2);  // top-left to top-right
    EXPECT_EQ(flipped_place(turned_clockwise(0), 0, 0, 2, 3).y, 0);
    EXPECT_EQ(flipped_place(turned_clockwise(0), 1, 2, 2, 3).x, 0);  // bottom-right to bottom-left
    EXPECT_EQ(flipped_place(turned_clockwise(0), 1, 2, 2, 3).y, 1);
    // A horizontal flip keeps the block 2 wide and sends x = 0 to 2 - 1 - 0 = 1.
    EXPECT_EQ(flipped_place(kFlipHorizontal, 0, 1, 2, 3).x, 1);
}

// The flip tables against the pixels: every orientation, mirrored or turned as a picture,
// is the orientation the tables give.
TEST(TileFlips, TurnsAndMirrorsMatchTheDrawnPixels) {
    constexpr int n = 3;
    // at[destination] = source pixel number, which turns each orientation into a comparable
    // picture of a 3 x 3 tile.
    const auto picture = [](uint8_t f) {  // where each source pixel lands
        std::vector<int> at(n * n);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const TilePixel p = flipped_pixel(f, x, y, n);
                at[size_t(p.y * n + p.x)] = y * n + x;
            }
        return at;
    };
    const auto transformed = [](const std::vector<int>& at, int how) {
        std::vector<int> out(at.size());
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                int sx = x, sy = y;  // the pixel of `at` that lands on (x, y)
                if (how == 0) sx = n - 1 - x;
                if (how == 1) sy = n - 1 - y;
                // Turned clockwise, the output's top-left (0, 0) takes the source's bottom-left
                // (0, 2).
                if (how == 2) sx = y, sy = n - 1 - x;  // clockwise
                if (how == 3) sx = n - 1 - y, sy = x;  // anticlockwise
                out[size_t(y * n + x)] = at[size_t(sy * n + sx)];
            }
        return out;
    };
    // Applies f to an existing picture, moving each pixel of `at` to where flipped_pixel sends it.
    const auto transformed_by = [](const std::vector<int>& at, uint8_t f) {
        std::vector<int> out(at.size());
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const TilePixel p = flipped_pixel(f, x, y, n);
                out[size_t(p.y * n + p.x)] = at[size_t(y * n + x)];
            }
        return out;
    };
    std::vector<std::vector<int>> all;
    for (uint8_t f = 0; f < 8; ++f) all.push_back(picture(f));
    for (uint8_t f = 0; f < 8; ++f) {
        EXPECT_EQ(transformed(all[f], 0), all[mirrored_left_right(f)]) << int(f);
        EXPECT_EQ(transformed(all[f], 1), all[mirrored_top_bottom(f)]) << int(f);
        EXPECT_EQ(transformed(all[f], 2), all[turned_clockwise(f)]) << int(f);
        EXPECT_EQ(transformed(all[f], 3), all[turned_anticlockwise(f)]) << int(f);
        EXPECT_EQ(turned_anticlockwise(turned_clockwise(f)), f);
        // composed_flips(a, b) applies b first and then a, so a horizontal flip after f equals
        // mirroring f.
        EXPECT_EQ(composed_flips(kFlipHorizontal, f), mirrored_left_right(f));
        EXPECT_EQ(composed_flips(turned_clockwise(0), f), turned_clockwise(f));
        EXPECT_EQ(composed_flips(f, 0), f);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                // unflipped_pixel must undo flipped_pixel for every pixel of every orientation.
                const TilePixel at = flipped_pixel(f, x, y, n), back = unflipped_pixel(f, at.x, at.y, n);
                EXPECT_TRUE(back.x == x && back.y == y) << int(f);
            }
        for (uint8_t g = 0; g < 8; ++g)  // as pictures: g first, then f
            EXPECT_EQ(picture(composed_flips(f, g)), transformed_by(all[g], f)) << int(f) << " " << int(g);
        // All eight pictures differ, so the eight codes name eight distinct orientations.
        for (uint8_t g = 0; g < f; ++g) EXPECT_NE(all[f], all[g]);
    }
}
