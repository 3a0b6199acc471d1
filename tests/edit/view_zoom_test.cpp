// The zoomed-out view: - and = around the view's middle, what a frame shows at each zoom, and
// where the tools act and draw their aids there.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "app/editor.h"
#include "edit/editor_state.h"
#include "map/tile_flips.h"
#include "platform/display.h"
#include "render/guides.h"
#include "render/minimap.h"
#include "render/object_view.h"
#include "render/terrain_target.h"
#include "tests/support/editor_fixture.h"
#include "tests/support/object_maps.h"
#include "ui/minimaps.h"

namespace {

// Copies every frame handed to the present callback into `shown`, so a test reads back the pixels
// the editor displayed after run() and compares palette indices such as kInk and kBackground
// directly.
class ViewZoom : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        // An 8-bit bitmap holds palette indices, the same values the expectations use; it must
        // exist before the callback below blits into it.
        shown = create_bitmap_ex(8, kScreenW, kScreenH);
        // Each present overwrites the whole copy, so `shown` holds only the latest frame; the
        // callback's int argument is ignored.
        script::on_present([this](int, BITMAP* b) { blit(b, shown, 0, 0, 0, 0, kScreenW, kScreenH); });
    }
    void TearDown() override {
        destroy_bitmap(shown);
        EditorTest::TearDown();
    }
    // Queues one input frame for the next run() and counts it in `scripted`; `keys` are the keys
    // down during that frame only.
    void frame(int x, int y, int buttons, std::initializer_list<int> keys = {}) {
        InputFrame f;
        f.mouse_x = x, f.mouse_y = y, f.mouse_b = buttons, f.keys = keys;
        script::add(f);
        ++scripted;
    }
    // A press of `key` and its release, the pointer parked off the view.
    void press(int key) {
        // The second frame lifts the key, so the next press() counts as a new press; the held-key
        // check at the end of the first test shows that a key kept down zooms only once.
        frame(319, 239, 0, {key});
        frame(319, 239, 0);
        run();
    }
    // Reads a palette index from the last presented frame, not from the fixture's `buffer`.
    int shown_at(int x, int y) const { return getpixel(shown, x, y); }
    BITMAP* shown = nullptr;
};

}  // namespace

TEST_F(ViewZoom, MinusAndEqualsStepThroughTheZoomsOncePerPressAroundTheViewsMiddle) {
    // Set straight on the state before any frame, so the first press starts from map pixel (160,
    // 160) at zoom 1.
    s.sx = 160, s.sy = 160;
    // Worked step for the second Equals: the middle at zoom 2, scrolled (160, 192), shows (160 +
    // 240, 192 + 192) = (400, 384); at zoom 1 that gives sx = 400 - 120 = 280, which is 17.5 tiles
    // and rounds to 288, and sy = 384 - 96 = 288.
    const struct { int key, zoom; int32_t sx, sy; } steps[] = {
        {KEY_MINUS, 2, 48, 64},     // (280, 256) at the view's middle, (120, 96): 40 across is 2.5 tiles
        {KEY_MINUS, 4, 0, 0},
        {KEY_MINUS, 4, 0, 0},
        {KEY_EQUALS, 2, 160, 192},  // (480, 384) in the middle: past the limit across
        {KEY_EQUALS, 1, 288, 288},  // (400, 384) in the middle
        {KEY_EQUALS, 1, 288, 288},
    };
    for (const auto& step : steps) {
        press(step.key);
        EXPECT_EQ(s.zoom, step.zoom) << step.key;
        EXPECT_EQ(s.sx, step.sx) << step.key << " to zoom " << step.zoom;
        EXPECT_EQ(s.sy, step.sy) << step.key << " to zoom " << step.zoom;
    }
    // Three frames with Minus held and no frame between them with it released: only the first
    // counts as a press, taking zoom 1 to 2.
    frame(319, 239, 0, {KEY_MINUS});
    frame(319, 239, 0, {KEY_MINUS});
    frame(319, 239, 0, {KEY_MINUS});
    run();
    EXPECT_EQ(s.zoom, 2) << "held, once";
}

TEST_F(ViewZoom, SmallTilesZoomOnlyWhileACellIsAPixelWide) {
    // With 2-pixel tiles a cell is one pixel wide at zoom 2, so the third Minus does not reach
    // zoom 4.
    doc.map.tile_size = 2;
    for (int i = 0; i < 3; ++i) press(KEY_MINUS);
    EXPECT_EQ(s.zoom, 2);
    doc.map.tile_size = 1;  // as a loaded map can leave it
    // The frame that follows finds a 1-pixel tile at zoom 2 and puts the zoom back to 1.
    frame(319, 239, 0);
    run();
    EXPECT_EQ(s.zoom, 1);
}

// The frame's view, built pixel by pixel: each cell's tile every zoom-th sheet pixel across and
// down, flipped at the shrunk size; solid markers 2 or 1 pixels wide; the grid at the cells'
// spacing.
TEST_F(ViewZoom, AZoomedFrameShowsTheCellsShrunkWithTheirMarkersAndGrid) {
    // One painted cell: layer, cell column and row, sheet tile index and flip bits.
    struct Painted { int layer, x, y, index; uint8_t flips; };
    const std::vector<Painted> painted = {
        {0, 0, 0, 3, 0}, {0, 4, 1, 77, kFlipHorizontal}, {0, 7, 5, 150, kFlipDiagonal},
        {0, 20, 15, 31, kFlipVertical | kFlipDiagonal}, {1, 4, 1, 200, 0}, {1, 10, 10, 9, 7},
    };
    // Both flags cleared, so only cell (7, 5), flagged next, shows a solid marker.
    for (const Painted& p : painted) doc.map.cell(p.layer, p.x, p.y) = Tile{int16_t(p.index), {false, false}, p.flips};
    doc.map.cell(0, 7, 5).flags[0] = true;
    // Starting at zoom 1 and offset 0, the two passes press Minus into zoom 2, then 4; the asserts
    // stop the test if a press did anything else.
    for (const int zoom : {2, 4}) {
        press(KEY_MINUS);
        ASSERT_EQ(s.zoom, zoom);
        ASSERT_EQ(s.sx, 0);
        // side is the cell's width on screen, 16 map pixels over the zoom: 8 at zoom 2, 4 at zoom
        // 4.
        const int side = 16 / zoom, marker = zoom == 2 ? 2 : 1;
        for (int y = 0; y <= s.view_h; ++y)
            for (int x = 0; x <= s.view_w; ++x) {
                // Grid lines take every pixel whose column or row is a multiple of side; only the
                // pixels between them look at tiles.
                int want = x % side == 0 || y % side == 0 ? kInk : kBackground;
                // Layers are checked in list order and a later opaque pixel wins, so at cell (4,
                // 1) layer 1's tile 200 covers layer 0's tile 77 wherever 200 is not transparent.
                if (want == kBackground)
                    for (const Painted& p : painted) {
                        if (x / side != p.x || y / side != p.y) continue;
                        // Turns the screen pixel inside the shrunk cell back to where it sits
                        // before the flips, at side size; multiplying by zoom then samples the
                        // sheet every zoom-th pixel, so at zoom 2 the inner pixel (3, 1) reads
                        // pixel (6, 2) of the tile.
                        const TilePixel u = unflipped_pixel(p.flips, x % side, y % side, side);
                        const int c = sheet_pixel(p.index, zoom * u.x, zoom * u.y);
                        if (c != kTransparent) want = c;
                    }
                // The marker sits at the top-left of cell (7, 5) and covers grid and tile alike:
                // columns 56..57 and rows 40..41 at zoom 2, the single pixel (28, 20) at zoom 4.
                if (x >= 7 * side && x < 7 * side + marker && y >= 5 * side && y < 5 * side + marker) want = kInk;
                // ASSERT ends the test at the first wrong pixel rather than reporting a whole
                // frame.
                ASSERT_EQ(shown_at(x, y), want) << "zoom " << zoom << " at " << x << "," << y;
            }
    }
}

TEST_F(ViewZoom, DrawPaintsTheCellUnderThePointerAtEveryZoom) {
    // Worked case: at zoom 2 scrolled (64, 32), the pointer (37, 21) is map pixel (64 + 74, 32 +
    // 42) = (138, 74), in cell (8, 4); at zoom 4 the pointer (239, 191) is (956, 764), cell (59,
    // 47), past the 50x50 map.
    const struct { int zoom; int32_t sx, sy; int x, y, cell_x, cell_y; } cases[] = {
        {1, 0, 0, 37, 21, 2, 1},
        {1, 64, 32, 37, 21, 6, 3},
        {2, 0, 0, 37, 21, 4, 2},
        {2, 64, 32, 37, 21, 8, 4},
        {4, 0, 0, 37, 21, 9, 5},
        {4, 0, 0, 239, 191, 59, 47},  // past the map: nothing painted
    };
    for (const auto& c : cases) {
        // A fresh document and state for each case, so only this case's click can have changed a
        // cell.
        doc = Document();
        init_editor_state(s, doc.map);
        s.zoom = c.zoom, s.sx = c.sx, s.sy = c.sy;
        // Button 1 down then up at one point: a single click of the draw tool.
        frame(c.x, c.y, 1);
        frame(c.x, c.y, 0);
        run();
        // Counts the cells of layer 0 whose index became 0, the index this click paints.
        int painted = 0;
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 50; ++x)
                if (doc.map.cell(0, x, y).index == 0) {
                    ++painted;
                    EXPECT_EQ(x, c.cell_x) << "zoom " << c.zoom << " at " << c.x << "," << c.y;
                    EXPECT_EQ(y, c.cell_y) << "zoom " << c.zoom << " at " << c.x << "," << c.y;
                }
        // One painted cell when the target lies inside the map's 50 columns, none when it lies
        // past them.
        EXPECT_EQ(painted, c.cell_x < 50 ? 1 : 0) << "zoom " << c.zoom;
    }
}

TEST_F(ViewZoom, FillsCornersAndTheBrushOutlineLieOnTheZoomedCells) {
    s.zoom = 4;
    s.tool = ToolMode::Fill;
    // At zoom 4 a cell is 4 screen pixels, so each click lands inside its cell; the two clicks are
    // the fill's opposite corners.
    click(4 * 2 + 1, 4 * 3 + 1);   // cell (2, 3)
    click(4 * 5 + 3, 4 * 4 + 2);   // cell (5, 4)
    run();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(doc.map.cell(0, x, y).index, x >= 2 && x <= 5 && y >= 3 && y <= 4 ? 0 : -1) << x << "," << y;
    // The brush outline is checked in the presented frame; with the grid off, ink on the checked
    // rows can only come from the outline.
    s.tool = ToolMode::Draw;
    s.zoom = 2;
    s.brush_size = 3;
    s.show_grid = false;
    // At zoom 2 cells are 8 pixels, so cells 5..7 span screen pixels 40..63: row 50 crosses only
    // the outline's sides, ink at 40 and 63, and row 63 is its bottom edge, ink all along 40..63.
    // The frame has no button down, so nothing is drawn.
    frame(8 * 6 + 3, 8 * 6 + 3, 0);  // cell (6, 6): the brush spans 5..7
    run();
    for (int x = 38; x <= 66; ++x) EXPECT_EQ(shown_at(x, 50), x == 40 || x == 63 ? kInk : kBackground) << x;
    for (int x = 38; x <= 66; ++x) EXPECT_EQ(shown_at(x, 63) == kInk, x >= 40 && x <= 63) << x;
}

// Calls the drawing helpers straight into the fixture's `buffer` at zooms 1, 2 and 4; cells are 16
// map pixels, so each expected position is a map position divided by the zoom.
TEST_F(ViewZoom, GuidesObjectsAndTheTerrainTargetDrawAtTheZoomedCells) {
    TileMap m;
    m.cell(0, 1, 1).flags[0] = true;
    const struct { int zoom; int outline_left, outline_right, mark_left, mark_right, hatched; } cases[] = {
        {1, 24, 71, 48, 63, 64}, {2, 12, 35, 24, 31, 16}, {4, 6, 17, 12, 15, 4},
    };
    for (const auto& c : cases) {
        clear_to_color(buffer, kBackground);
        // At zoom 1 the left edge is 2 x 16 - 8 = 24 and the right is 5 x 16 - 8 - 1 = 71; at zoom
        // 2 the same 24 and 72 map pixels become 12 and 36 - 1 = 35.
        draw_cells_outline(buffer, m, 8, 0, 2, 1, 3, 2, c.zoom);  // cells 2..4 x 1..2, scrolled 8 pixels
        EXPECT_EQ(pixel(c.outline_left, 16 / c.zoom), kInk) << c.zoom;
        EXPECT_EQ(pixel(c.outline_right, 48 / c.zoom - 1), kInk) << c.zoom;
        EXPECT_EQ(pixel(c.outline_right + 1, 48 / c.zoom - 1), kBackground) << c.zoom;
        clear_to_color(buffer, kBackground);
        // The mark covers the top row of cell (3, 3): columns 48..63 at zoom 1, halved at 2 and
        // quartered at 4.
        draw_corner_mark(buffer, m, 0, 0, 3, 3, c.zoom);
        EXPECT_EQ(pixel(c.mark_left, c.mark_left), kInk) << c.zoom;
        EXPECT_EQ(pixel(c.mark_right, c.mark_left), kInk) << c.zoom;
        EXPECT_EQ(pixel(c.mark_right + 1, c.mark_left), kBackground) << c.zoom;
        clear_to_color(buffer, kBackground);
        // Only cell (1, 1) is flagged, so every hatch pixel lies within 16/zoom..32/zoom, and the
        // count falls by the square of the zoom: 64, 16, 4.
        draw_solid_hatch(buffer, m, 0, 0, c.zoom);
        int hatched = 0;
        for (int y = 0; y < kScreenH; ++y)
            for (int x = 0; x < kScreenW; ++x)
                if (pixel(x, y) == kInk) {
                    ++hatched;
                    const int from = 16 / c.zoom, to = 32 / c.zoom;
                    EXPECT_TRUE(x >= from && x < to && y >= from && y < to) << x << "," << y;
                }
        EXPECT_EQ(hatched, c.hatched) << c.zoom;
        clear_to_color(buffer, kBackground);
        // The arms reach 3 pixels from the corner at every zoom, so the pixel 4 to the left stays
        // background.
        draw_terrain_target(buffer, 16, 0, 0, 3, 2, c.zoom);  // the corner at (48, 32)
        EXPECT_EQ(pixel(48 / c.zoom - 3, 32 / c.zoom), kInk) << c.zoom;
        EXPECT_EQ(pixel(48 / c.zoom, 32 / c.zoom + 3), kInk) << c.zoom;
        EXPECT_EQ(pixel(48 / c.zoom - 4, 32 / c.zoom), kBackground) << c.zoom;
        clear_to_color(buffer, kBackground);
        // The outline's corners land at (32, 32) and (96, 96) at zoom 1, and at those divided by
        // the zoom at 2 and 4.
        draw_object_outline(buffer, 16, 0, 48, 32, 112, 96, c.zoom);
        EXPECT_EQ(pixel(32 / c.zoom, 32 / c.zoom), kInk) << c.zoom;
        EXPECT_EQ(pixel(96 / c.zoom, 96 / c.zoom), kInk) << c.zoom;
        EXPECT_EQ(pixel(96 / c.zoom + 1, 96 / c.zoom), kBackground) << c.zoom;
    }
}

TEST_F(ViewZoom, TheObjectToolPlacesAndDrawsAtTheMapPixelsUnderThePointer) {
    s.zoom = 2;
    s.tool = ToolMode::Object;
    // Map pixels are twice the screen's at zoom 2; the move to (52, 51) is 4 and 2 map pixels,
    // still a click rather than a drag.
    frame(50, 50, 1);  // map pixel (100, 100), in cell (6, 6)
    frame(52, 51, 1);  // 4 map pixels: 2 screen pixels are still a click
    frame(52, 51, 0);
    run();
    ASSERT_EQ(object_layers_of(doc.map).size(), 1u);
    const MapObject& o = object_layer_at(doc.map, 0).objects.at(0);
    // 104 is the middle of cell (6, 6), which spans map pixels 96..111.
    EXPECT_EQ(o.x, 104);
    EXPECT_EQ(o.y, 104);
    s.show_grid = false;
    // A frame with the pointer off the view repaints, so the placed object's cross can be read
    // back.
    frame(319, 239, 0);
    run();
    // The cross's centre (52, 52) is (104, 104) halved; its arms reach kPointArm pixels.
    EXPECT_EQ(shown_at(52 - kPointArm, 52), kInk);  // its cross, where the view shows (104, 104)
    EXPECT_EQ(shown_at(52, 52 + kPointArm), kInk);
    EXPECT_EQ(shown_at(52 + kPointArm + 1, 52), kBackground);
}

TEST_F(ViewZoom, TheMinimapsBoxShowsTheZoomedSpanInsideItsRectangle) {
    MiniMap& m = side_minimap;
    for (const int zoom : {1, 2}) {
        clear_to_color(buffer, kBackground);
        draw_viewport(m, buffer, doc.map, 0, 0, zoom);
        // The box's width is the view's span over the 800-pixel map, scaled to the 74-pixel
        // picture: 320 x 1 / 800 x 74 = 29.6 at zoom 1 and 59.2 at zoom 2.
        EXPECT_EQ(m.vw, 320.0f * zoom / 800 * 74) << zoom;
        EXPECT_EQ(m.vh, 240.0f * zoom / 800 * 74) << zoom;
    }
    // The picture starts at column 244 of buffer, so at zoom 2 the box's right edge falls on 244 +
    // 59.
    EXPECT_EQ(pixel(244 + 59, 0), kInk);  // 59.2 pixels across at half size
    EXPECT_EQ(pixel(244 + 59, 44), kInk);
    clear_to_color(buffer, kBackground);
    // At zoom 4 the span passes the picture, so the box stops at its last row, 74, and draws
    // nothing out at column 319.
    draw_viewport(m, buffer, doc.map, 0, 0, 4);  // wider and taller than the picture
    EXPECT_EQ(pixel(244, 74), kInk);
    EXPECT_EQ(pixel(244, 75), kBackground);
    EXPECT_EQ(pixel(319, 0), kBackground);
    // draw_viewport narrows the clip while drawing; afterwards it must cover the whole screen
    // again.
    int clip_l = 0, clip_t = 0, clip_r = 0, clip_b = 0;
    get_clip_rect(buffer, &clip_l, &clip_t, &clip_r, &clip_b);
    EXPECT_EQ(clip_r, kScreenW - 1) << "the clip is given back";
    EXPECT_EQ(clip_b, kScreenH - 1);
}

TEST_F(ViewZoom, APressOnTheMinimapKeepsTheZoomedOffsetsWithinTheLimits) {
    s.zoom = 4;
    // Drawn first, so side_minimap holds the zoom-4 box when the click comes.
    draw_viewport(side_minimap, buffer, doc.map, 0, 0, 4);
    click(300, 60);
    run();
    EXPECT_EQ(s.sx, 0);  // the whole map shows
    EXPECT_EQ(s.sy, 0);
}
