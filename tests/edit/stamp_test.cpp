#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit/editor_state.h"
#include "edit/map_edit.h"
#include "map/tile_flips.h"
#include "tests/support/editor_fixture.h"
#include "tests/support/same_map.h"

namespace {

constexpr int kTs = 16;

class StampDrag : public EditorTest {
protected:
    // Every cell different, on both layers.
    void pattern() {
        for (size_t e = 0; e < doc.map.tiles.size(); ++e)
            doc.map.tiles[e] = Tile{int16_t(e % 997), {e % 3 == 0, e % 5 == 0}};
    }
    // Holds the left button over every cell of the rectangle, row by row, then lets go.
    void drag(int x0, int y0, int x1, int y1) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) mouse((x * kTs - s.sx) + 8, (y * kTs - s.sy) + 8, 1);
        mouse((x1 * kTs - s.sx) + 8, (y1 * kTs - s.sy) + 8, 0);
        run();
    }
};

}  // namespace

// The block repeated from where the press began, no gap, no overlap, clipped at the edges;
// its cells as they were when the press began, even where the drag passes over its source.
TEST_F(StampDrag, LaysTheBlockRepeatedAndClippedInOneStep) {
    const struct {
        const char* name;
        CellRect block;
        int sx, sy;          // scroll, so that the region lies in the view
        int x0, y0, x1, y1;  // the cells dragged over, the press at (x0, y0)
        bool all_layers;
    } cases[] = {
        {"a 2x2 block", {2, 3, 3, 4}, 0, 0, 6, 5, 13, 10, true},
        {"a 3x2 block at the far corner", {2, 3, 4, 4}, 40 * kTs, 40 * kTs, 46, 47, 49, 49, true},
        {"over its own source", {2, 3, 4, 4}, 0, 0, 3, 3, 11, 6, true},
        {"one layer to another", {1, 1, 2, 3}, 0, 0, 5, 2, 12, 9, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        doc.map = TileMap();
        pattern();
        const TileMap before = doc.map;
        doc.history = History();
        s.tool = ToolMode::Stamp;
        s.sx = c.sx;
        s.sy = c.sy;
        s.clipboard.x1 = c.block.x1, s.clipboard.y1 = c.block.y1;
        s.clipboard.x2 = c.block.x2, s.clipboard.y2 = c.block.y2;
        s.draw_all_layers = c.all_layers;
        s.paste_from_layer = 0;
        s.current_layer = c.all_layers ? 0 : 1;
        drag(c.x0, c.y0, c.x1, c.y1);
        const int w = c.block.x2 - c.block.x1 + 1, h = c.block.y2 - c.block.y1 + 1;
        for (int k = 0; k < doc.map.layers; ++k)
            for (int y = 0; y < doc.map.height; ++y)
                for (int x = 0; x < doc.map.width; ++x) {
                    const bool written = (c.all_layers || k == 1) && x >= c.x0 && y >= c.y0 &&
                                         x <= c.x1 + (w - 1 - (c.x1 - c.x0) % w) &&
                                         y <= c.y1 + (h - 1 - (c.y1 - c.y0) % h);
                    const int from_k = c.all_layers ? k : 0;
                    const Tile want = written ? before.cell(from_k, c.block.x1 + (x - c.x0) % w,
                                                            c.block.y1 + (y - c.y0) % h)
                                              : before.cell(k, x, y);
                    ASSERT_EQ(doc.map.cell(k, x, y), want) << "cell " << k << ", " << x << ", " << y;
                }
        EXPECT_EQ(doc.history.size(), 1u);
        ASSERT_TRUE(undo_edit(doc));
        EXPECT_TRUE(same_map(doc.map, before));
    }
}

TEST_F(StampDrag, BeforeAnyCopyTheBlockIsCellZeroZero) {
    doc.map.cell(0, 0, 0) = Tile{4, {true, false}};
    doc.map.cell(1, 0, 0) = Tile{8, {false, true}};
    s.tool = ToolMode::Stamp;
    drag(3, 2, 4, 2);
    for (int x : {3, 4}) {
        EXPECT_EQ(doc.map.cell(0, x, 2), (Tile{4, {true, false}}));
        EXPECT_EQ(doc.map.cell(1, x, 2), (Tile{8, {false, true}}));
    }
    EXPECT_EQ(doc.map.cell(0, 5, 2).index, -1);
}

TEST_F(StampDrag, VChoosesStampAndCtrlVStillPastes) {
    hold({KEY_V});
    run();
    EXPECT_EQ(s.tool, ToolMode::Stamp);
    hold({KEY_LCONTROL, KEY_V});
    run();
    EXPECT_EQ(s.tool, ToolMode::Paste);
}

// The copy tool's 2x3 block (cells a..f, each flipped its own way, on both layers) laid by the
// stamp or Paste with the brush flipped: the block turns as a whole, its top-left at the
// pointer, and each cell's flips compose with the brush's. One step, undone whole.
TEST_F(StampDrag, AFlippedBrushTurnsTheBlockAsAWhole) {
    const char* const kBlock[] = {"ab", "cd", "ef"};
    const uint8_t kCellFlips[] = {0, kFlipHorizontal, kFlipVertical, kFlipDiagonal, 6, 7};
    const struct {
        const char* name;
        uint8_t brush;
        std::vector<std::string> lands;  // rows of the block's letters
    } cases[] = {
        {"a quarter clockwise", turned_clockwise(0), {"eca", "fdb"}},
        {"a quarter anticlockwise", turned_anticlockwise(0), {"bdf", "ace"}},
        {"mirrored left to right", mirrored_left_right(0), {"ba", "dc", "fe"}},
        {"mirrored top to bottom", mirrored_top_bottom(0), {"ef", "cd", "ab"}},
        {"turned twice", turned_clockwise(turned_clockwise(0)), {"fe", "dc", "ba"}},
        {"mirrored, then turned clockwise", turned_clockwise(mirrored_left_right(0)), {"fdb", "eca"}},
    };
    const auto source = [&](int k, char letter) {
        const int n = letter - 'a';
        return Tile{int16_t(10 * (k + 1) + n), {n % 2 == 0, k == 1}, kCellFlips[n]};
    };
    for (const auto& c : cases)
        for (ToolMode tool : {ToolMode::Stamp, ToolMode::Paste}) {
            SCOPED_TRACE(std::string(c.name) + (tool == ToolMode::Stamp ? " by the stamp" : " by Paste"));
            doc.map = TileMap();
            doc.history = History();
            for (int k = 0; k < 2; ++k)
                for (int y = 0; y < 3; ++y)
                    for (int x = 0; x < 2; ++x) doc.map.cell(k, 1 + x, 1 + y) = source(k, kBlock[y][x]);
            const TileMap before = doc.map;
            s.clipboard.x1 = 1, s.clipboard.y1 = 1, s.clipboard.x2 = 2, s.clipboard.y2 = 3;
            s.paste_from_layer = 0;
            s.draw_all_layers = true;
            s.brush_flips = c.brush;
            s.tool = tool;
            if (tool == ToolMode::Stamp)
                drag(6, 5, 6, 5);
            else
                click(6 * kTs + 8, 5 * kTs + 8), run();
            TileMap want = before;
            for (int k = 0; k < 2; ++k)
                for (size_t y = 0; y < c.lands.size(); ++y)
                    for (size_t x = 0; x < c.lands[y].size(); ++x) {
                        Tile t = source(k, c.lands[y][x]);
                        t.flips = composed_flips(c.brush, t.flips);
                        want.cell(k, 6 + int(x), 5 + int(y)) = t;
                    }
            EXPECT_TRUE(same_map(doc.map, want));
            EXPECT_EQ(doc.history.size(), 1u);
            ASSERT_TRUE(undo_edit(doc));
            EXPECT_TRUE(same_map(doc.map, before));
        }
}
