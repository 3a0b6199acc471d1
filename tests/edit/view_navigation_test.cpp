// The wheel, Shift+wheel, Ctrl+wheel and the middle button's drag over the view, on the default
// 50x50 map of 16-pixel tiles (800 pixels a side: the steps reach 480 across and 560 down).
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "app/editor.h"
#include "edit/editor_state.h"
#include "tests/support/editor_fixture.h"

namespace {

constexpr int kMiddle = 4;

class ViewNavigation : public EditorTest {
protected:
    void frame(int x, int y, int buttons, int wheel = 0, std::initializer_list<int> keys = {}) {
        InputFrame f;
        f.mouse_x = x, f.mouse_y = y, f.mouse_b = buttons, f.wheel = wheel, f.keys = keys;
        script::add(f);
        ++scripted;
    }
    void start_at(int zoom, int32_t sx, int32_t sy) {
        init_editor_state(s, doc.map);
        s.zoom = zoom, s.sx = sx, s.sy = sy;
    }
};

}  // namespace

TEST_F(ViewNavigation, TheWheelScrollsTwoTilesANotchAcrossWithShiftWithinTheLimits) {
    const struct {
        int zoom, x, y, wheel;
        std::initializer_list<int> keys;
        int32_t sx, sy, want_x, want_y;
    } cases[] = {
        {1, 100, 100, -1, {}, 0, 0, 0, 32},            // down
        {1, 100, 100, 1, {}, 64, 64, 64, 32},          // up
        {1, 100, 100, 3, {}, 0, 32, 0, 0},             // not above the map
        {1, 100, 100, -100, {}, 0, 0, 0, 560},         // nor past the arrows' limit
        {1, 100, 100, -1, {KEY_LSHIFT}, 0, 0, 32, 0},  // Shift: across
        {1, 100, 100, 1, {KEY_RSHIFT}, 64, 0, 32, 0},
        {1, 100, 100, -100, {KEY_LSHIFT}, 0, 0, 480, 0},
        {2, 100, 100, -1, {}, 0, 0, 0, 64},            // as many screen pixels zoomed out
        {2, 100, 100, -100, {}, 0, 0, 0, 320},         // whose limit is nearer
        {4, 100, 100, -1, {}, 0, 0, 0, 0},             // the whole map shows
        {1, 300, 100, -1, {}, 0, 0, 0, 0},             // over the toolbar: nothing
        {1, 100, 230, -1, {}, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        start_at(c.zoom, c.sx, c.sy);
        frame(c.x, c.y, 0, c.wheel, c.keys);
        run();
        EXPECT_EQ(s.sx, c.want_x) << "wheel " << c.wheel << " zoom " << c.zoom << " at " << c.x << "," << c.y;
        EXPECT_EQ(s.sy, c.want_y) << "wheel " << c.wheel << " zoom " << c.zoom << " at " << c.x << "," << c.y;
    }
}

TEST_F(ViewNavigation, ATurnBeforeTheStateBeganIsNoTurn) {
    frame(100, 100, 0, -5);
    run();
    init_editor_state(s, doc.map);
    frame(100, 100, 0);
    run();
    EXPECT_EQ(s.sy, 0);
}

// The map follows the pointer to the nearest whole tile, within the limits, as long as the
// middle button that went down in the view stays down.
TEST_F(ViewNavigation, TheMiddleButtonDragsTheMapWithThePointer) {
    const struct {
        int zoom;
        int32_t sx, sy;
        std::vector<std::pair<int, int>> path;  // the pointer, the button down from the first
        int32_t want_x, want_y;
    } cases[] = {
        {1, 0, 0, {{100, 100}, {64, 80}}, 32, 16},         // 36 and 20 pixels: 2 and 1 tiles
        {1, 0, 0, {{100, 100}, {90, 90}, {64, 80}}, 32, 16},
        {1, 64, 64, {{100, 100}, {108, 92}}, 48, 80},      // half a tile rounds away from zero
        {1, 64, 64, {{100, 100}, {40, 40}, {100, 100}}, 64, 64},  // and back
        {1, 32, 0, {{100, 100}, {200, 100}}, 0, 0},         // not before the map's start
        {1, 464, 544, {{100, 100}, {0, 0}}, 480, 560},     // nor past the limits
        {2, 0, 0, {{100, 100}, {82, 92}}, 32, 16},         // 18 and 8 pixels are 36 and 16 map pixels
        {4, 0, 0, {{100, 100}, {50, 50}}, 0, 0},           // the whole map shows: nowhere to go
        {1, 0, 0, {{300, 100}, {200, 100}}, 0, 0},         // pressed over the toolbar
    };
    for (const auto& c : cases) {
        start_at(c.zoom, c.sx, c.sy);
        for (const auto& [x, y] : c.path) frame(x, y, kMiddle);
        frame(0, 0, 0);  // let go: the view stays
        run();
        EXPECT_EQ(s.sx, c.want_x) << "zoom " << c.zoom << " to " << c.path.back().first;
        EXPECT_EQ(s.sy, c.want_y) << "zoom " << c.zoom << " to " << c.path.back().second;
        EXPECT_FALSE(s.drag.active);
    }
}

TEST_F(ViewNavigation, AButtonPressedOutsideTheViewDragsNothingWhenItComesIn) {
    frame(300, 100, kMiddle);
    frame(100, 100, kMiddle);
    frame(40, 40, kMiddle);
    run();
    EXPECT_EQ(s.sx, 0);
    EXPECT_EQ(s.sy, 0);
}

// Zooming keeps the map pixel under the pointer there as nearly as whole tiles and the limits
// at the new zoom allow; a notch a level.
TEST_F(ViewNavigation, CtrlAndTheWheelZoomAroundThePointer) {
    start_at(1, 160, 160);
    const struct { int wheel, zoom; int32_t sx, sy; } steps[] = {
        {-1, 2, 64, 80},    // (256, 240) under (96, 80) before and after
        {-1, 4, 0, 0},      // at a quarter the whole map shows
        {-1, 4, 0, 0},      // no deeper
        {1, 2, 160, 160},   // (384, 320) under the pointer: 192 across is past the limit
        {1, 1, 256, 240},
        {1, 1, 256, 240},
        {-2, 4, 0, 0},      // a notch a level
    };
    for (const auto& step : steps) {
        frame(96, 80, 0, step.wheel, {KEY_LCONTROL});
        run();
        EXPECT_EQ(s.zoom, step.zoom) << "wheel " << step.wheel;
        EXPECT_EQ(s.sx, step.sx) << "wheel " << step.wheel << " to zoom " << step.zoom;
        EXPECT_EQ(s.sy, step.sy) << "wheel " << step.wheel << " to zoom " << step.zoom;
    }
}
