/*
 * Drives the editor through queued mouse and key frames aimed at the toolbar panels, then checks
 * editor state, map cells and screen pixels once run() has played them. ToolbarFrame clicks the
 * centre of a button, the centre of a cell on a 16-pixel grid, or parks the pointer with idle() on
 * the bottom panel with no button held. Table-driven tests call SetUp and TearDown by hand for
 * each case, so every case starts from a fresh fixture. The checks cover tool selection and
 * toggling, the layer and draw-layers buttons, hiding the toolbar, how the tile size moves the
 * view, scrolling and the preview, and dialogs that must use up the click that closes them.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "app/editor.h"
#include "edit/editor_state.h"
#include "edit/toolbar.h"
#include "edit/tools.h"
#include "ui/minimaps.h"
#include "edit/map_edit.h"
#include "map/tile_flips.h"
#include "map/tile_sheet.h"
#include "platform/display.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/editor_fixture.h"
#include "ui/text_entry.h"

namespace {

class ToolbarFrame : public EditorTest {
protected:
    // Shorthand for the state's toolbar, indexed by ToolbarButton id, as in b[kFillButton].
    Toolbar& b = s.toolbar;

    using EditorTest::click;
    // Aims at the button's own rectangle rather than fixed coordinates. For example, a button at
    // (10, 195) that is 24 wide and 16 high is clicked at (22, 203).
    void click(const Button& button) { click(button.x + button.w / 2, button.y + button.h / 2); }
    // Only valid at tile size 16 with no scroll. For example, cell (3, 2) is clicked at pixel (56,
    // 40).
    void click_cell(int cx, int cy) { click(cx * 16 + 8, cy * 16 + 8); }
    // The button state is 0, so this frame presses nothing.
    void idle() { mouse(0, 239, 0); }  // pointer over the bottom panel, away from every control

    // `text` in the 8x8 font in ink at (x, y) over colour bg.
    void expect_text(int x, int y, const std::string& text, int bg) {
        // Renders the expected text into a scratch bitmap with ink value 1 and a transparent
        // background (-1). Each glyph pixel must then be kInk on screen, and every other pixel
        // must be bg. Each character is 8 pixels wide, so "Current" is checked over 56 by 8
        // pixels.
        BITMAP* glyphs = create_bitmap(int(text.size()) * 8, 8);
        clear_to_color(glyphs, 0);
        textout_ex(glyphs, font, text.c_str(), 0, 0, 1, -1);
        for (int dy = 0; dy < 8; ++dy)
            for (int dx = 0; dx < glyphs->w; ++dx)
                ASSERT_EQ(pixel(x + dx, y + dy), getpixel(glyphs, dx, dy) == 1 ? kInk : bg)
                    << "'" << text << "' at " << x + dx << "," << y + dy;
        destroy_bitmap(glyphs);
    }
    // A tile whose top-left sheet pixel is opaque and unlike the background.
    int opaque_corner_tile() {
        // Scans sheet tiles 0 to 479 for one whose pixel (0, 0) can be told apart on screen, since
        // the minimap check reads that pixel. Returns -1 when there is none; callers assert
        // against -1.
        for (int t = 0; t < 480; ++t)
            if (sheet_pixel(t, 0, 0) != kTransparent && sheet_pixel(t, 0, 0) != kBackground) return t;
        return -1;
    }
};

}  // namespace

// The button must clear the pending corner. Otherwise the first cell click could complete a fill
// from that stale corner. Only the inclusive rectangle (1, 1) to (3, 2) on layer 0 receives tile
// 7.
TEST_F(ToolbarFrame, FillButtonThenTwoCellsFills) {
    s.current_tile = 7;
    s.fill_region.pending = 1;  // a corner left over from the F key is forgotten
    click(b[kFillButton]);
    click_cell(1, 1);
    click_cell(3, 2);
    run();
    EXPECT_EQ(s.tool, ToolMode::Fill);
    // Only the 6 by 4 top-left area is checked. (3, 2) is inside the rectangle, while (4, 2) and
    // (0, 1) must stay empty.
    for (int x = 0; x < 6; ++x)
        for (int y = 0; y < 4; ++y)
            EXPECT_EQ(doc.map.cell(0, x, y).index, x >= 1 && x <= 3 && y >= 1 && y <= 2 ? 7 : -1) << x << "," << y;
    EXPECT_EQ(doc.map.cell(1, 2, 2).index, -1);
}

// Each case replays a click sequence on a fresh fixture. It then checks the tool, and checks that
// only the lit button, or none when lit is kToolbarButtons, has colour kBackground. The check
// covers both the colour field and the pixel just inside the button's corner. Every other tool
// button keeps kPanelColour.
TEST_F(ToolbarFrame, ToolButtonsSelectToggleAndHighlight) {
    struct Case {
        std::vector<ToolbarButton> clicks;
        ToolMode tool;
        ToolbarButton lit;  // kToolbarButtons: none
    };
    // Clicking the active tool's button toggles back to Draw. For example, Copy, Door, Door ends
    // in Draw with nothing lit, because the second Door undoes the first.
    const Case cases[] = {
        {{}, ToolMode::Draw, kToolbarButtons},
        {{kEyeDropButton}, ToolMode::EyeDrop, kEyeDropButton},
        {{kEyeDropButton, kEyeDropButton}, ToolMode::Draw, kToolbarButtons},
        {{kEyeDropButton, kCopyButton}, ToolMode::Copy, kCopyButton},
        {{kPasteButton}, ToolMode::Paste, kPasteButton},
        {{kFillButton}, ToolMode::Fill, kFillButton},
        {{kSolidButton}, ToolMode::Solid, kSolidButton},
        {{kDoorButton}, ToolMode::Door, kDoorButton},
        {{kCopyButton, kDoorButton, kDoorButton}, ToolMode::Draw, kToolbarButtons},
    };
    const ToolbarButton tools[] = {kEyeDropButton, kCopyButton, kPasteButton,
                                      kFillButton,    kSolidButton, kDoorButton};
    for (size_t n = 0; n < std::size(cases); ++n) {
        const Case& c = cases[n];
        SCOPED_TRACE("case " + std::to_string(n));
        // These manual calls come on top of the framework's SetUp before the body and TearDown
        // after it.
        SetUp();
        for (auto button : c.clicks) click(b[button]);
        idle();
        run();
        EXPECT_EQ(s.tool, c.tool);
        for (auto button : tools) {
            const int want = button == c.lit ? kBackground : kPanelColour;
            const Button& t = b[button];
            EXPECT_EQ(t.colour, want) << t.label;
            EXPECT_EQ(pixel(t.x + 1, t.y + 1), want) << t.label;
        }
        // A press on a toolbar button must never reach the map beneath it, so every cell stays
        // empty (-1).
        for (const Tile& t : doc.map.tiles) ASSERT_EQ(t.index, -1) << "a press on a button painted the map";
        TearDown();
    }
}

// Each press steps current_layer and wraps from 1 back to 0. The number is redrawn at (300, 125)
// on the panel colour.
TEST_F(ToolbarFrame, LayerButtonWrapsAndShowsTheLayerNumber) {
    idle();
    run();
    expect_text(300, 125, "0", kPanelColour);
    click(b[kLayerButton]);
    run();
    EXPECT_EQ(s.current_layer, 1);
    expect_text(300, 125, "1", kPanelColour);
    click(b[kLayerButton]);
    run();
    EXPECT_EQ(s.current_layer, 0);
    expect_text(300, 125, "0", kPanelColour);
}

// In "Current" mode only the current layer is drawn. With layer 0 current, the layer-1 tile at
// cell (1, 1) and its pixel in the side minimap disappear, and they come back when layer 1 becomes
// current. The same mode makes copy and paste carry one layer.
TEST_F(ToolbarFrame, AllSwitchesToCurrentLayerDrawingAndPasting) {
    const int t = opaque_corner_tile();
    ASSERT_GE(t, 0);
    doc.map.cell(1, 1, 1).index = int16_t(t);    // on screen at (16, 16)
    doc.map.cell(1, 20, 20).index = int16_t(t);  // in the side minimap at (274, 30)
    // When the layer is shown, opaque sheet pixels appear and transparent ones show background.
    // When it is hidden, every pixel is background. The loops start at 1, so the cell's top row
    // and left column are not checked.
    auto expect_layer_1_shown = [&](bool shown) {
        for (int dy = 1; dy < 16; ++dy)
            for (int dx = 1; dx < 16; ++dx) {
                const int src = sheet_pixel(t, dx, dy);
                ASSERT_EQ(pixel(16 + dx, 16 + dy), shown && src != kTransparent ? src : kBackground)
                    << dx << "," << dy;
            }
        EXPECT_EQ(pixel(274, 30), shown ? sheet_pixel(t, 0, 0) : kBackground);
    };
    idle();
    run();
    expect_layer_1_shown(true);

    click(b[kDrawLayersButton]);
    idle();
    run();
    EXPECT_FALSE(s.draw_all_layers);
    EXPECT_STREQ(b[kDrawLayersButton].label, "Current");
    expect_text(247 + 35 - 28, 140 + 8, "Current", kPanelColour);
    expect_layer_1_shown(false);

    // Layer 1 becomes current, so it is drawn again even in "Current" mode.
    click(b[kLayerButton]);
    idle();
    run();
    expect_layer_1_shown(true);

    // Pastes now copy one layer only.
    click(b[kLayerButton]);
    run();
    // Different indices on the two layers reveal which layer the paste carried. Only layer 0's 11
    // reaches (10, 10); layer 1 there stays -1.
    doc.map.cell(0, 2, 3).index = 11;
    doc.map.cell(1, 2, 3).index = 12;
    click(b[kCopyButton]);
    click_cell(2, 3);
    click_cell(4, 5);
    click(b[kPasteButton]);
    click_cell(10, 10);
    run();
    EXPECT_EQ(doc.map.cell(0, 10, 10).index, 11);
    EXPECT_EQ(doc.map.cell(1, 10, 10).index, -1);

    // A second press toggles back to drawing all layers.
    click(b[kDrawLayersButton]);
    run();
    EXPECT_TRUE(s.draw_all_layers);
    EXPECT_STREQ(b[kDrawLayersButton].label, "All");
}

// While H is held the toolbar is hidden. The click at the Copy button's centre (22, 203) therefore
// falls on cell (1, 12) and paints tile 7 there. Holding S shows the panel again, and the same
// click then selects Copy without painting.
TEST_F(ToolbarFrame, HiddenToolbarLetsPressesReachTheMap) {
    s.current_tile = 7;
    hold({KEY_H});
    click(b[kCopyButton]);  // (22, 203): cell (1, 12)
    run();
    EXPECT_EQ(s.tool, ToolMode::Draw);
    EXPECT_EQ(doc.map.cell(0, 1, 12).index, 7);
    EXPECT_EQ(pixel(250, 230), kBackground);  // no panel drawn

    // Clears the painted cell so the second half can show that the click no longer paints.
    doc.map.cell(0, 1, 12).index = -1;
    hold({KEY_S});
    click(b[kCopyButton]);
    run();
    EXPECT_EQ(s.tool, ToolMode::Copy);
    EXPECT_EQ(doc.map.cell(0, 1, 12).index, -1);
    EXPECT_EQ(pixel(250, 230), kPanelColour);
}

// At tile size 8 the view extends under the buttons. A press inside a button acts on the map cell
// beneath it while the button is held, and the release selects the button's tool. For example,
// (60, 200) is cell (7, 25) and (20, 200) is cell (2, 25).
TEST_F(ToolbarFrame, WithTileSize8TheViewReachesUnderButtons) {
    doc.map.tile_size = 8;  // as a loaded map can leave it
    hold({KEY_S});
    run();
    // Both sizes are asserted first so that the presses below are known to fall inside the view.
    ASSERT_EQ(s.view_w, 280);
    ASSERT_EQ(s.view_h, 216);

    // Solid marks the cell under Eye Drop while held; the release selects Eye Drop, which then
    // picks that same cell up in the same frame and goes back to Draw.
    doc.map.cell(0, 7, 25).index = 42;
    select_tool(s, ToolMode::Solid);
    click(60, 200);
    run();
    EXPECT_TRUE(doc.map.cell(0, 7, 25).flags[0]);
    EXPECT_TRUE(doc.map.cell(1, 7, 25).flags[0]);
    EXPECT_EQ(s.current_tile, 42);
    EXPECT_EQ(s.tool, ToolMode::Draw);

    // Draw paints under Copy while held; the release selects Copy, whose click sets a corner.
    click(20, 200);
    run();
    EXPECT_EQ(doc.map.cell(0, 2, 25).index, 42);
    EXPECT_EQ(s.tool, ToolMode::Copy);
    EXPECT_EQ(s.clipboard.corner_toggle, 1);
    EXPECT_EQ(s.clipboard.x1, 2);
    EXPECT_EQ(s.clipboard.y1, 25);
}

// Each arrow moves sx or sy by the map's tile size and is held within the scroll range. Left at 0
// stays at 0 and right at 480 stays at 480. At size 8, up from sy 16 gives 8.
TEST_F(ToolbarFrame, ArrowButtonsScrollByTheTileSize) {
    struct Case {
        ToolbarButton arrow;
        int ts, sx, sy, want_sx, want_sy;
    };
    const Case cases[] = {
        {kScrollRightButton, 16, 0, 0, 16, 0},   {kScrollDownButton, 16, 0, 0, 0, 16},
        {kScrollLeftButton, 16, 32, 32, 16, 32}, {kScrollUpButton, 16, 32, 32, 32, 16},
        {kScrollLeftButton, 16, 0, 0, 0, 0},     {kScrollRightButton, 16, 480, 0, 480, 0},
        {kScrollRightButton, 8, 0, 0, 8, 0},     {kScrollUpButton, 8, 16, 16, 16, 8},
    };
    for (size_t n = 0; n < std::size(cases); ++n) {
        const Case& c = cases[n];
        SCOPED_TRACE("case " + std::to_string(n));
        SetUp();
        doc.map.tile_size = int16_t(c.ts);
        s.sx = c.sx;
        s.sy = c.sy;
        click(b[c.arrow]);
        idle();
        run();
        EXPECT_EQ(s.sx, c.want_sx);
        EXPECT_EQ(s.sy, c.want_sy);
        TearDown();
    }
}

// The preview at (290, 78) shows the top-left 16 by 16 of the current tile, read from the sheet at
// the map's tile size. Pixels outside the tile, below the sheet's 256 rows, transparent in the
// sheet, or belonging to tile -1 show panel colour. Tile 480 at size 16 starts at row 256, so
// nothing of it is shown.
TEST_F(ToolbarFrame, PreviewsTheCurrentTileAtTheMapsTileSize) {
    struct Case {
        int ts, tile;
    };
    // Tile 288 at size 20 starts at row 240 of the 256-row sheet: its top 16 rows show.
    const Case cases[] = {{16, 37}, {16, 0}, {8, 37}, {8, 61}, {16, -1}, {20, 288}, {16, 480}};
    for (const Case& c : cases) {
        SCOPED_TRACE("tile size " + std::to_string(c.ts) + ", tile " + std::to_string(c.tile));
        SetUp();
        doc.map.tile_size = int16_t(c.ts);
        s.current_tile = c.tile;
        idle();
        run();
        // The sheet is 480 pixels wide. For example, at size 8 there are 60 tiles per row, so tile
        // 61 is read from sheet pixel (8, 8). At size 16, tile 37 is read from (112, 16).
        const int per_row = 480 / c.ts;
        for (int dy = 0; dy < 16; ++dy)
            for (int dx = 0; dx < 16; ++dx) {
                int want = kPanelColour;
                const int top = c.ts * (c.tile / per_row);
                if (c.tile >= 0 && dx < c.ts && dy < c.ts && top + dy < 256) {
                    const int src = getpixel(tile_sheet(), c.ts * (c.tile % per_row) + dx, top + dy);
                    if (src != kTransparent) want = src;
                }
                ASSERT_EQ(pixel(290 + dx, 78 + dy), want) << dx << "," << dy;
            }
        TearDown();
    }
}

// Each pixel of the tile lands where the brush's flips put it (map/tile_flips.h).
TEST_F(ToolbarFrame, PreviewsTheCurrentTileFlippedAsTheBrushLaysIt) {
    // Every flip value from 0 to kFlipBits is tried at both tile sizes. Each source pixel (x, y)
    // must land at flipped_pixel's position within the preview.
    for (int ts : {16, 8})
        for (uint8_t f = 0; f <= kFlipBits; ++f) {
            SCOPED_TRACE("tile size " + std::to_string(ts) + ", flips " + std::to_string(f));
            SetUp();
            doc.map.tile_size = int16_t(ts);
            s.current_tile = 37;
            s.brush_flips = f;
            idle();
            run();
            const SheetRect src = tile_source_rect(37, ts);
            for (int y = 0; y < ts; ++y)
                for (int x = 0; x < ts; ++x) {
                    const int c = getpixel(tile_sheet(), src.left + x, src.top + y);
                    const TilePixel at = flipped_pixel(f, x, y, ts);
                    ASSERT_EQ(pixel(290 + at.x, 78 + at.y), c == kTransparent ? kPanelColour : c) << x << "," << y;
                }
            TearDown();
        }
}

// The bottom panel starts at row 241 - 3 * ts and the side panel at column 321 - 5 * ts. At size
// 16 that gives row 193 and column 241; at size 8 it gives row 217 and column 281. With the grid
// off, the pixel just outside each panel edge must be plain background.
TEST_F(ToolbarFrame, PanelsFollowTheTileSize) {
    for (int ts : {16, 8}) {
        SCOPED_TRACE("tile size " + std::to_string(ts));
        SetUp();
        doc.map.tile_size = int16_t(ts);
        s.show_grid = false;
        idle();
        run();
        const int top = 241 - 3 * ts, left = 321 - 5 * ts;
        EXPECT_EQ(pixel(1, top - 1), kBackground);
        EXPECT_TRUE(all_pixels(0, top, 1, 239, kPanelColour));
        EXPECT_TRUE(all_pixels(0, 238, 319, 239, kPanelColour));
        EXPECT_EQ(pixel(left - 1, 137), kBackground);
        EXPECT_TRUE(all_pixels(left, 136, 319, 139, kPanelColour));
        EXPECT_TRUE(all_pixels(319, 0, 319, 239, kPanelColour));
        TearDown();
    }
}

// The picker runs its own frames inside the editor's frame and uses up the click that closes it.
// The click at picker column 3, row 2 picks tile 2 * 30 + 3 = 63. The Copy tool under the same
// pointer must not get a corner from that click.
TEST_F(ToolbarFrame, TileButtonRunsThePickerInsideTheFrame) {
    select_tool(s, ToolMode::Copy);
    click(b[kTileButton]);
    // The picker's own frames: its closing click on picker column 3, row 2.
    mouse(40, 25, 1, 2);
    mouse(40, 25, 0, 2);  // the release, then the frame the editor goes on with
    run();
    EXPECT_EQ(s.current_tile, 2 * 30 + 3);
    EXPECT_EQ(script::presents(), 7);  // 2 editor frames, 4 picker iterations, the rest of the frame
    EXPECT_EQ(script::pauses(), 1);
    // The click that closed the picker never reached the Copy tool under the same mouse.
    EXPECT_EQ(s.tool, ToolMode::Copy);
    EXPECT_EQ(s.clipboard.corner_toggle, 0);
    EXPECT_EQ(s.clipboard.x1, 0);
    EXPECT_EQ(s.clipboard.y1, 0);
}

// The click at (30, 190) closes the dialog and also lies over the view. It must not set a Copy
// corner or change the layer, and the map keeps its 5000 cells.
TEST_F(ToolbarFrame, MapPropertiesButtonRunsTheDialogAndUsesUpItsClick) {
    select_tool(s, ToolMode::Copy);
    s.current_layer = 1;
    click(b[kMapPropertiesButton]);
    click(30, 190);  // the dialog's Close, which also lies over the view
    mouse(30, 190, 0);
    run();
    EXPECT_EQ(s.clipboard.corner_toggle, 0);  // no Copy corner from the dialog's click
    EXPECT_EQ(s.current_layer, 1);
    EXPECT_EQ(doc.map.tiles.size(), 5000u);
}

// Save prompts for a name, which is prefilled through entry_text with a path in a scratch
// directory. A scripted frame holding Enter, with the pointer on cell (3, 3), confirms the prompt.
// The file must then exist, and the fill started at (1, 1) must still be waiting for its second
// corner.
TEST_F(ToolbarFrame, ThePromptOfSaveUsesUpItsClick) {
    ScratchDir dir;
    ASSERT_FALSE(dir.path().empty());
    const std::string file = dir / "saved.map";
    std::snprintf(entry_text, sizeof entry_text, "%s", file.c_str());
    s.current_tile = 7;
    select_tool(s, ToolMode::Fill);
    click_cell(1, 1);  // the first corner
    click(b[kSaveButton]);
    InputFrame enter;  // Enter held with the mouse moved into the view
    enter.keys = {KEY_ENTER};
    enter.mouse_x = enter.mouse_y = 3 * 16 + 8;
    script::add(enter);
    // Counts the frame added through script::add, keeping the fixture's scripted tally in step.
    ++scripted;
    mouse(3 * 16 + 8, 3 * 16 + 8, 0);
    run();
    // POSIX access with F_OK succeeds only if the file now exists.
    EXPECT_EQ(access(file.c_str(), F_OK), 0);
    EXPECT_EQ(s.fill_region.pending, 1);  // the Save click did not finish the fill at (3, 3)
    EXPECT_EQ(doc.map.cell(0, 2, 2).index, -1);
}
