#include <gtest/gtest.h>

#include <cstdint>

#include "platform/display.h"
#include "tests/support/test_display.h"
#include "ui/minimaps.h"
#include "ui/mouse_clicks.h"
#include "ui/overview.h"

namespace {

constexpr int kUntouched = 7;  // the buffer before the overview draws

// A tile whose top-left pixel is opaque.
int opaque_tile() {
    for (int i = 0; i < 480; ++i)
        if (sheet_pixel(i, 0, 0) != kTransparent) return i;
    return -1;
}

class Overview : public DisplayTest {
protected:
    TileMap map;  // the map the case draws
    int32_t sx = 0, sy = 0;

    void SetUp() override {
        DisplayTest::SetUp();
        place_minimaps();
        clear_to_color(buffer, kUntouched);
    }
};

}  // namespace

TEST_F(Overview, HeldButtonDragsTheViewUntilEnter) {
    script::mouse(160, 120, 1);  // no box yet: the middle, unclamped
    script::mouse(320, 240, 1);  // the box of the first iteration clamps this one
    script::hold({KEY_ENTER});
    run_overview(map, &sx, &sy, true, 0);
    EXPECT_EQ(sx, 480);
    EXPECT_EQ(sy, 544);
    EXPECT_EQ(script::presents(), 2);
    EXPECT_EQ(script::presents_with_pointer(), 2);
    // The last frame: the empty map over the whole screen and the box at (192, 163).
    EXPECT_EQ(overview_map.vx, 192);
    EXPECT_EQ(pixel(192, 163), kInk);
    EXPECT_EQ(pixel(319, 235), kInk);
    EXPECT_EQ(pixel(193, 164), kBackground);
    EXPECT_TRUE(all_pixels(0, 0, 191, 239, kBackground));
}

TEST_F(Overview, FirstIterationUsesNoBox) {
    script::mouse(160, 120, 1);
    script::hold({KEY_ENTER});
    run_overview(map, &sx, &sy, true, 0);
    EXPECT_EQ(sx, 400);
    EXPECT_EQ(sy, 400);
    EXPECT_TRUE(all_pixels(160, 120, 288, 120, kInk));
    EXPECT_TRUE(all_pixels(288, 120, 288, 192, kInk));
}

TEST_F(Overview, IgnoresEscapeAndClicks) {
    InputFrame esc;
    esc.keys = {KEY_ESC};
    esc.mouse_x = 100;
    esc.mouse_y = 100;
    esc.mouse_b = 1;
    script::add(esc);
    script::add(esc);
    esc.mouse_b = 0;  // a release: a click for any screen that polled
    script::add(esc);
    script::hold({KEY_ENTER});
    run_overview(map, &sx, &sy, true, 0);
    EXPECT_EQ(script::presents(), 3);
    EXPECT_FALSE(mouse_clicks.clicked || mouse_clicks.changed || mouse_clicks.down || mouse_clicks.prev_down);
    EXPECT_EQ(sx, 240);  // 100 / 320 of 800, snapped
    EXPECT_EQ(sy, 320);
}

TEST_F(Overview, EnterHeldAtEntryReturnsAtOnce) {
    InputFrame f;
    f.keys = {KEY_ENTER};
    f.mouse_x = 160;
    f.mouse_y = 120;
    f.mouse_b = 1;
    script::add(f);
    run_overview(map, &sx, &sy, true, 0);
    EXPECT_EQ(script::presents(), 0);
    EXPECT_EQ(sx, 0);
    EXPECT_EQ(sy, 0);
    EXPECT_TRUE(all_pixels(0, 0, kScreenW - 1, kScreenH - 1, kUntouched));
}

TEST_F(Overview, DrawsAllLayersOrOnlyTheCurrentOne) {
    const int t = opaque_tile();
    map.cell(1, 20, 20).index = int16_t(t);  // canvas block at (120, 80), 6 x 4
    const struct { bool all; int layer; bool shown; } cases[] = {
        {true, 0, true}, {false, 0, false}, {false, 1, true},
    };
    for (const auto& c : cases) {
        script::reset();
        script::hold({});
        script::hold({KEY_ENTER});
        run_overview(map, &sx, &sy, c.all, c.layer);
        // The 300 x 200 canvas area stretched: (128, 96) shows canvas (120, 80).
        EXPECT_EQ(pixel(128, 96), c.shown ? sheet_pixel(t, 0, 0) : kBackground) << c.all << c.layer;
    }
}

TEST_F(Overview, LeavesAHiddenLayerOutOfAllLayersOnly) {
    const int t = opaque_tile();
    map.cell(1, 20, 20).index = int16_t(t);  // as above
    map.tile_layer(1).visible = false;
    const struct { bool all; int layer; bool shown; } cases[] = {
        {true, 0, false}, {false, 1, true},
    };
    for (const auto& c : cases) {
        script::reset();
        script::hold({});
        script::hold({KEY_ENTER});
        run_overview(map, &sx, &sy, c.all, c.layer);
        EXPECT_EQ(pixel(128, 96), c.shown ? sheet_pixel(t, 0, 0) : kBackground) << c.all << c.layer;
    }
}
