/*
 * Checks the editor's guide drawing. The solid-cell hatch, cell outlines and corner marks are
 * drawn straight into bitmaps and read back pixel by pixel. Whole editor frames are run for the
 * outlines and title shown for the pointer, brush, stamp, a pending corner and a dragged
 * selection. The fixture copies each presented frame into its own 8-bit bitmap, so those
 * assertions read what was presented rather than the working buffer.
 */
#include <gtest/gtest.h>

#include <utility>

#include "base/interface_colours.h"
#include "edit/editor_state.h"
#include "edit/map_edit.h"
#include "edit/tools.h"
#include "platform/display.h"
#include "render/guides.h"
#include "tests/support/editor_fixture.h"

namespace {

class Guides : public EditorTest {
protected:
    // Runs one frame with the pointer at (x, y) and keeps the frame presented.
    void frame_at(int x, int y) {
        mouse(x, y, 0);
        run();
    }
    // Compares one pixel of the last presented frame with the ink colour.
    bool ink_at(int x, int y) const { return getpixel(shown, x, y) == kInk; }
    BITMAP* shown = nullptr;
    void SetUp() override {
        EditorTest::SetUp();
        shown = create_bitmap_ex(8, kScreenW, kScreenH);
        // Every present overwrites shown, so it always holds the latest frame.
        script::on_present([this](int, BITMAP* b) { blit(b, shown, 0, 0, 0, 0, kScreenW, kScreenH); });
    }
    void TearDown() override {
        destroy_bitmap(shown);
        EditorTest::TearDown();
    }
};

}  // namespace

TEST_F(Guides, HatchCoversSolidCellsOfEveryLayerOnly) {
    TileMap m;
    // Only the second layer is marked, yet the hatch appears; cell (1, 1) spans pixels 16..31.
    m.cell(1, 1, 1).flags[0] = true;  // solid on the second layer only
    clear_to_color(buffer, kBackground);
    draw_solid_hatch(buffer, m, 0, 0);
    int inked = 0;
    for (int y = 0; y < kScreenH; ++y)
        for (int x = 0; x < kScreenW; ++x) {
            if (getpixel(buffer, x, y) != kInk) continue;
            ++inked;
            EXPECT_TRUE(x >= 16 && x < 32 && y >= 16 && y < 32) << x << "," << y;
        }
    EXPECT_EQ(inked, 64);  // every fourth pixel of the cell's 256
}

TEST_F(Guides, HatchReachesAsFarAsItsTarget) {
    TileMap m;
    m.cell(0, 24, 18).flags[0] = true;  // at (384, 288): past the screen, inside 400x300
    for (const auto& size : {std::pair{320, 240}, std::pair{400, 300}}) {
        BITMAP* target = create_bitmap_ex(8, size.first, size.second);
        clear_to_color(target, kBackground);
        draw_solid_hatch(target, m, 0, 0);
        int inked = 0;
        for (int y = 0; y < size.second; ++y)
            for (int x = 0; x < size.first; ++x) inked += getpixel(target, x, y) == kInk;
        // The cell spans y 288..303, but a 300-high target keeps only 12 of those rows, so 16 * 12
        // / 4 = 48 pixels are inked; the 320 x 240 target shows none of the cell.
        EXPECT_EQ(inked, size.first > 384 ? 16 * 12 / 4 : 0) << size.first << "x" << size.second;
        destroy_bitmap(target);
    }
}

TEST_F(Guides, OutlinesAndMarksLieOnTheCellsEdges) {
    TileMap m;
    clear_to_color(buffer, kBackground);
    // Cell 2 starts at 32 - 8 = 24, so (24, 16) is the top-left corner; cell 4 ends at 80 - 8 = 72
    // and row 2 ends at 48, making (71, 47) the last inked pixel and (72, 47) the first one
    // outside.
    draw_cells_outline(buffer, m, 8, 0, 2, 1, 3, 2);  // cells 2..4 x 1..2, scrolled 8 pixels
    EXPECT_EQ(getpixel(buffer, 24, 16), kInk);
    EXPECT_EQ(getpixel(buffer, 71, 47), kInk);
    EXPECT_EQ(getpixel(buffer, 40, 30), kBackground);
    EXPECT_EQ(getpixel(buffer, 72, 47), kBackground);
    clear_to_color(buffer, kBackground);
    // Cell (3, 3) covers 48..63; the mark inks its centre (55, 55) and its top-right corner (63,
    // 48), but not (55, 50).
    draw_corner_mark(buffer, m, 0, 0, 3, 3);
    EXPECT_EQ(getpixel(buffer, 48 + 7, 48 + 7), kInk);  // the cross's centre
    EXPECT_EQ(getpixel(buffer, 63, 48), kInk);
    EXPECT_EQ(getpixel(buffer, 48 + 7, 48 + 2), kBackground);
}

// The right edge of the pointer's cell (x 63) lies off the grid lines.
TEST_F(Guides, ThePointersCellIsOutlinedOnlyWithGuidesOn) {
    // (50, 50) lies in cell (3, 3), whose right edge is x 63; x 79 is the right edge of the next
    // cell.
    frame_at(50, 50);
    EXPECT_FALSE(ink_at(63, 52));
    s.guides = true;
    frame_at(50, 50);
    EXPECT_TRUE(ink_at(63, 52));
    EXPECT_FALSE(ink_at(79, 52));
}

TEST_F(Guides, APendingFirstCornerStaysMarkedUntilTheSecondClick) {
    s.guides = true;
    s.tool = ToolMode::Fill;
    // Fill takes two clicks; the first, in cell (5, 2), leaves a corner pending, and the pointer
    // then moves away so the mark is not the pointer's own outline.
    click(5 * 16 + 8, 2 * 16 + 8);
    frame_at(200, 150);
    EXPECT_TRUE(ink_at(5 * 16 + 7, 2 * 16 + 7));
    // The second click completes the fill, and the mark must go.
    click(7 * 16 + 8, 4 * 16 + 8);
    frame_at(200, 150);
    EXPECT_FALSE(ink_at(5 * 16 + 7, 2 * 16 + 7));
}

TEST_F(Guides, TheBrushAndTheStampShowTheirOutlineWithoutGuides) {
    s.brush_size = 3;
    // A 3-wide brush centred on cell 3 spans cells 2..4, so its outline ends at x 79.
    frame_at(50, 50);  // cell (3, 3): the brush spans 2..4
    EXPECT_TRUE(ink_at(79, 52));
    s.brush_size = 1;
    s.tool = ToolMode::Stamp;
    // From cell 3 the 2 x 1 block spans cells 3..4, so x 79 is inked and x 95, one cell further,
    // is not.
    s.clipboard.x2 = 1, s.clipboard.y2 = 0;  // a 2x1 block
    frame_at(50, 50);
    EXPECT_TRUE(ink_at(79, 52));
    EXPECT_FALSE(ink_at(95, 52));
}

TEST_F(Guides, TheTitleNamesTheCellItsTileAndTheTool) {
    doc.map.cell(0, 3, 2).index = 42;
    s.guides = true;
    // Pixel (52, 36) lies inside cell (3, 2).
    frame_at(3 * 16 + 4, 2 * 16 + 4);
    ASSERT_FALSE(script::titles().empty());
    EXPECT_EQ(script::titles().back(), "new map - tilemap [cell (3, 2) tile 42, Draw]");
    // Tab turns guides off, and the title drops its bracketed part.
    hold({KEY_TAB});
    run();
    EXPECT_FALSE(s.guides);
    EXPECT_EQ(script::titles().back(), "new map - tilemap");
}

// Cells (1, 1)..(3, 2) selected: the outline's two rings, x 16..63 and y 16..47, in dashes.
TEST_F(Guides, TheTiledProfilesSelectionIsOutlinedInDashes) {
    enum After { kNothing, kEscapeWhileDragging, kDraw };
    const struct { KeyProfile keys; After after; bool outlined; } cases[] = {
        {KeyProfile::tiled, kNothing, true},
        {KeyProfile::tiled, kDraw, true},                   // the selection stays shown, as in Tiled
        {KeyProfile::tiled, kEscapeWhileDragging, false},   // no selection made
        {KeyProfile::classic, kNothing, false},             // two clicks, no outline
    };
    // A ring pixel is inked when (x + y) / 3 is even, which gives dashes three pixels long.
    auto dashes = [&] {
        for (int x = 16; x <= 63; ++x)
            for (int y : {16, 17, 46, 47})
                if (getpixel(shown, x, y) != ((x + y) / 3 % 2 ? kBackground : kInk)) return false;
        for (int y = 16; y <= 47; ++y)
            for (int x : {16, 17, 62, 63})
                if (getpixel(shown, x, y) != ((x + y) / 3 % 2 ? kBackground : kInk)) return false;
        return true;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << profile_name(c.keys) << " " << c.after);
        s.tool = ToolMode::Draw;
        // The clipboard and the drag are reset so that no case inherits the previous case's
        // selection.
        s.clipboard = Clipboard();
        s.select = SelectDrag();
        s.keys = c.keys;
        select_tool(s, ToolMode::Copy);
        if (c.keys == KeyProfile::classic) {
            // The classic profile takes the two corners as separate clicks.
            click(1 * 16 + 8, 1 * 16 + 8);
            click(3 * 16 + 8, 2 * 16 + 8);
        } else {
            // The tiled profile drags from cell (1, 1) to (3, 2) with the button held, then
            // releases there.
            mouse(1 * 16 + 8, 1 * 16 + 8, 1);
            mouse(3 * 16 + 8, 2 * 16 + 8, 1);
            if (c.after == kEscapeWhileDragging) {
                // Escape comes while the button is still down, in a frame added straight through
                // script::add, with scripted raised to match.
                script::add({{KEY_ESC}, 3 * 16 + 8, 2 * 16 + 8, 1, {}});
                ++scripted;
            }
            mouse(3 * 16 + 8, 2 * 16 + 8, 0);
        }
        run();
        // For kDraw, Copy is selected again after the drag, before the frame is drawn.
        if (c.after == kDraw) select_tool(s, ToolMode::Copy);
        frame_at(200, 150);
        EXPECT_EQ(dashes(), c.outlined);
        if (!c.outlined) {
            // When no outline is expected, the ring's column at x 17 must carry no ink at all.
            EXPECT_FALSE(ink_at(17, 30));  // off the grid's lines
        }
    }
}
