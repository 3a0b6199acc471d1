// Random strokes of the terrain brush on random maps: after every stroke, every two
// neighbouring cells whose tiles are in the set agree on the corners they share, and undo
// brings the map back exactly.
#include <gtest/gtest.h>

#include <random>

#include "edit/document.h"
#include "edit/map_edit.h"

namespace {

constexpr int kTerrains = 3;
constexpr int kFirstTile = 200;

// All 81 combinations of three terrains, tile 200 + the combination in base 3, and a second
// tile for the plain ones.
TerrainSet three_terrains() {
    TerrainSet s;
    s.name = "three";
    s.terrains = {{"a", "#ff0000", -1, 1}, {"b", "#00ff00", -1, 1}, {"c", "#0000ff", -1, 1}};
    for (int n = 0; n < 81; ++n) {
        Corners c;
        for (int k = 0, v = n; k < kCorners; ++k, v /= 3) c[std::size_t(k)] = uint8_t(1 + v % 3);
        s.tiles.push_back({kFirstTile + n, c, 1});
    }
    for (int t = 0; t < kTerrains; ++t)
        s.tiles.push_back({300 + t, {uint8_t(t + 1), uint8_t(t + 1), uint8_t(t + 1), uint8_t(t + 1)}, 2});
    return s;
}

// Cells in the set from a random grid of corners, or tiles of no set, or empty.
void random_map(TileMap& map, std::mt19937& rng, const TerrainTable& table, int w, int h) {
    map.set_size(2, w, h);
    std::vector<uint8_t> points(size_t((w + 1) * (h + 1)));
    for (uint8_t& p : points) p = uint8_t(1 + rng() % kTerrains);
    for (int layer = 0; layer < 2; ++layer)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                Tile& t = map.cell(layer, x, y);
                t.flags[0] = rng() % 5 == 0;
                const int kind = int(rng() % 4);
                if (kind == 0) t.index = -1;
                if (kind == 1) t.index = int16_t(rng() % 150);
                if (kind >= 2) {
                    auto at = [&](int px, int py) { return points[size_t(py * (w + 1) + px)]; };
                    const TerrainCandidates* c =
                        table.match(0, {at(x, y), at(x + 1, y), at(x + 1, y + 1), at(x, y + 1)});
                    t.index = c->tiles[rng() % c->tiles.size()];
                }
            }
}

// Every shared corner of two neighbouring cells in the set agrees.
::testing::AssertionResult corners_agree(const TileMap& map, const TerrainTable& table, int layer) {
    for (int y = 0; y < map.height; ++y)
        for (int x = 0; x < map.width; ++x) {
            Corners c, r, d;
            if (table.set_of(map.cell(layer, x, y).index, c) != 0) continue;
            if (x + 1 < map.width && table.set_of(map.cell(layer, x + 1, y).index, r) == 0 &&
                (corner(c, Corner::TopRight) != corner(r, Corner::TopLeft) ||
                 corner(c, Corner::BottomRight) != corner(r, Corner::BottomLeft)))
                return ::testing::AssertionFailure() << "cells " << x << "," << y << " and the one right";
            if (y + 1 < map.height && table.set_of(map.cell(layer, x, y + 1).index, d) == 0 &&
                (corner(c, Corner::BottomLeft) != corner(d, Corner::TopLeft) ||
                 corner(c, Corner::BottomRight) != corner(d, Corner::TopRight)))
                return ::testing::AssertionFailure() << "cells " << x << "," << y << " and the one below";
        }
    return ::testing::AssertionSuccess();
}

TEST(TerrainStroke, RandomStrokesKeepCornersAgreedAndUndoRestoresTheMap) {
    const TerrainTable table({three_terrains()}, 16);
    std::mt19937 rng(18);
    for (int round = 0; round < 40; ++round) {
        const int w = 1 + int(rng() % 12), h = 1 + int(rng() % 12);
        Document doc;
        random_map(doc.map, rng, table, w, h);
        TerrainRng pick{uint64_t(round)};
        const int layer = int(rng() % 2);
        int64_t stroke_steps = 0;
        for (int stroke = 0; stroke < 6; ++stroke) {
            const TileMap before = doc.map;
            const uint8_t terrain = uint8_t(1 + rng() % kTerrains);
            const int points = 1 + int(rng() % 10);
            for (int p = 0; p < points; ++p)
                EXPECT_TRUE(paint_terrain(doc, layer, table, 0, terrain, int(rng() % (w + 1)),
                                          int(rng() % (h + 1)), pick));
            end_stroke(doc);
            ASSERT_TRUE(corners_agree(doc.map, table, layer)) << "round " << round << " stroke " << stroke;
            EXPECT_TRUE(before.tiles.size() == doc.map.tiles.size());
            if (doc.map == before) {
                EXPECT_EQ(doc.history.done(), stroke_steps) << "a stroke that changed nothing is no step";
            } else {
                ++stroke_steps;
            }
            if (rng() % 2 && !(doc.map == before)) {
                --stroke_steps;
                undo_edit(doc);
                ASSERT_TRUE(doc.map == before) << "round " << round << " stroke " << stroke;
                for (size_t e = 0; e < before.tiles.size(); ++e) ASSERT_EQ(before.tiles[e], doc.map.tiles[e]);
            }
        }
    }
}

// The set's tiles are laid as the set draws them: a flipped cell painted over is unflipped.
TEST(TerrainStroke, TilesAreLaidUnflipped) {
    const TerrainTable table({three_terrains()}, 16);
    Document doc;
    doc.map.set_size(1, 2, 2);
    for (Tile& t : doc.map.tiles) t = Tile{300, {false, false}, kFlipHorizontal | kFlipDiagonal};
    TerrainRng pick{1};
    ASSERT_TRUE(paint_terrain(doc, 0, table, 0, 2, 1, 1, pick));
    end_stroke(doc);
    for (const Tile& t : doc.map.tiles) {
        EXPECT_NE(t.index, 300);
        EXPECT_EQ(t.flips, 0);
    }
}

}  // namespace
