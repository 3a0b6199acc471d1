/*
 * Tests the brush through the EditorTest fixture's state `s` and document `doc`. brush_area gives
 * the square a pointer covers, and brush_frame writes into it. With 1 as its last argument it lays
 * `s.current_tile`; with 2 it lays -1. Either way it keeps each cell's flags. end_stroke closes
 * the frames into at most one history step. The Solid tool marks flags[0] on every layer instead
 * of writing indices.
 */
#include <gtest/gtest.h>

#include <string>

#include "edit/brush.h"
#include "edit/editor_state.h"
#include "edit/map_edit.h"
#include "tests/support/editor_fixture.h"

namespace {

class Brush : public EditorTest {};

// Every cell of the map is written by the brush exactly when it lies in the brush's square.
void expect_square(const TileMap& map, const TileMap& before, int layer, int x0, int y0, int size, int16_t index) {
    // Every cell of every layer is visited, so a write onto another layer, outside the square, or
    // wrapped onto the next row fails the same way.
    for (int k = 0; k < map.layers; ++k)
        for (int y = 0; y < map.height; ++y)
            for (int x = 0; x < map.width; ++x) {
                const bool in = k == layer && x >= x0 && x < x0 + size && y >= y0 && y < y0 + size;
                const Tile want = in ? Tile{index, {before.cell(k, x, y).flags[0], before.cell(k, x, y).flags[1]}}
                                     : before.cell(k, x, y);
                ASSERT_EQ(map.cell(k, x, y), want) << "cell " << k << ", " << x << ", " << y;
            }
}

}  // namespace

// x0 is cx - (size - 1) / 2: size 8 at 5 gives 5 - 3 = 2, and size 2 gives 5 - 0 = 5. The last
// case shows that the area is not clipped: its corner (-2, -3) lies off the map.
TEST_F(Brush, TopLeftIsThePointerMinusHalfTheSizeLessOne) {
    const struct {
        int cx, cy, size, x0, y0;
    } cases[] = {{5, 5, 1, 5, 5}, {5, 5, 2, 5, 5}, {5, 5, 3, 4, 4}, {5, 5, 4, 4, 4}, {5, 5, 8, 2, 2}, {0, -1, 5, -2, -3}};
    for (const auto& c : cases) {
        const BrushArea a = brush_area(c.cx, c.cy, c.size);
        EXPECT_EQ(a.x0, c.x0);
        EXPECT_EQ(a.y0, c.y0);
        EXPECT_EQ(a.size, c.size);
    }
}

// Cases sit on corners and edges, one has its pointer off the map, and some squares are larger
// than the 7x5 map, so clipping and the lack of wrapping are both exercised.
TEST_F(Brush, PaintsTheSquareClippedAtEdgesAndCornersWithoutWrapping) {
    const struct {
        int cx, cy, size;
    } cases[] = {{0, 0, 3}, {0, 0, 8}, {6, 4, 8}, {6, 0, 4}, {0, 4, 5}, {3, 2, 8}, {-1, 2, 3}, {7, 5, 2}, {3, 2, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE("at " + std::to_string(c.cx) + ", " + std::to_string(c.cy) + " size " + std::to_string(c.size));
        doc.map.set_size(2, 7, 5);
        // Each tile gets its own index and a flag pattern, so any misplaced or flag-changing write
        // differs from `before`.
        for (size_t e = 0; e < doc.map.tiles.size(); ++e) doc.map.tiles[e] = Tile{int16_t(e), {e % 3 == 0, e % 2 == 0}};
        const TileMap before = doc.map;
        // A fresh history per case, so the size check at the end counts only this stroke.
        doc.history = History();
        s.current_layer = 1;
        s.current_tile = 99;
        s.brush_size = c.size;
        brush_frame(s, doc, c.cx, c.cy, 1);
        const BrushArea a = brush_area(c.cx, c.cy, c.size);
        expect_square(doc.map, before, 1, a.x0, a.y0, c.size, 99);
        // A second frame at the same place with 2 overwrites the same square with -1; together the
        // two frames make at most one step.
        brush_frame(s, doc, c.cx, c.cy, 2);
        expect_square(doc.map, before, 1, a.x0, a.y0, c.size, -1);
        end_stroke(doc);
        EXPECT_LE(doc.history.size(), 1u);
    }
}

// With size 2 at (49, 10) the square spans columns 49 and 50 and rows 10 and 11; (0, 11) is where
// a column past the edge would land if it wrapped.
TEST_F(Brush, SolidMarksTheSquareOnEveryLayer) {
    s.tool = ToolMode::Solid;
    s.brush_size = 2;
    brush_frame(s, doc, 49, 10, 1);
    for (int k = 0; k < doc.map.layers; ++k) {
        EXPECT_TRUE(doc.map.cell(k, 49, 10).flags[0] && doc.map.cell(k, 49, 11).flags[0]);
        EXPECT_FALSE(doc.map.cell(k, 48, 10).flags[0]);
        EXPECT_FALSE(doc.map.cell(k, 0, 11).flags[0]);  // no wrap into the next row
    }
    // A frame with 2 clears the mark again on every layer.
    brush_frame(s, doc, 49, 10, 2);
    for (int k = 0; k < doc.map.layers; ++k) EXPECT_FALSE(doc.map.cell(k, 49, 11).flags[0]);
}
