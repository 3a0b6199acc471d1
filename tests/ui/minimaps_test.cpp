#include <gtest/gtest.h>

#include <cstdint>

#include "platform/display.h"
#include "render/minimap.h"
#include "tests/support/test_display.h"
#include "ui/minimaps.h"

namespace {

// A button held over a minimap moves the view.
class MinimapMouse : public DisplayTest {
protected:
    TileMap map;  // the map the case draws
    void SetUp() override {
        DisplayTest::SetUp();
        place_minimaps();
    }
    void new_map(int layers, int w, int h, int ts = 16) {
        map = TileMap();
        ASSERT_TRUE(map.set_size(layers, w, h));
        map.tile_size = int16_t(ts);
    }
};

}  // namespace

TEST_F(MinimapMouse, HeldButtonScrollsTheViewToTheBoxCorner) {
    constexpr int kKept = 12345;
    const struct {
        MiniMap* m; int cols, rows, ts; bool box_drawn;
        int mx, my, b; int sx, sy;
    } cases[] = {
        {&side_minimap, 50, 50, 16, true, 318, 74, 1, 464, 544},   // clamped right and bottom
        {&side_minimap, 50, 50, 16, true, 318, 74, 2, 464, 544},   // the right button counts
        {&side_minimap, 50, 50, 16, false, 318, 74, 1, 800, 800},  // no box yet: no clamp
        {&side_minimap, 50, 50, 16, true, 260, 30, 1, 160, 320},   // 172 and 324 snapped
        {&side_minimap, 50, 50, 16, true, 243, 30, 1, kKept, kKept},  // left of it
        {&side_minimap, 50, 50, 16, true, 260, 75, 1, kKept, kKept},  // below it
        {&side_minimap, 50, 50, 16, true, 260, 30, 0, kKept, kKept},  // no button
        {&side_minimap, 50, 50, 32, true, 318, 74, 1, 1248, 1312},
        {&side_minimap, 1000, 1000, 16, true, 318, 74, 1, 15552, 15552},
        {&side_minimap, 12, 12, 16, true, 300, 40, 1, -128, -32},  // trunc and snap toward zero
        {&overview_map, 50, 50, 16, true, 320, 240, 1, 480, 544},  // 168 / 240 just below 0.7
        {&overview_map, 50, 50, 16, true, 0, 0, 1, 0, 0},
        {&side_minimap, 10, 10, 16, true, 244, 0, 1, -160, -80},   // the box is larger than it
        {&side_minimap, 10, 10, 16, true, 318, 74, 1, -160, -80},
        {&side_minimap, 10, 10, 16, true, 281, 37, 2, -160, -80},
        {&overview_map, 10, 10, 16, true, 0, 0, 1, -160, -80},
        {&overview_map, 10, 10, 16, true, 160, 120, 1, -160, -80},
        {&overview_map, 10, 10, 16, true, 320, 240, 1, -160, -80},
    };
    for (const auto& c : cases) {
        new_map(1, c.cols, c.rows, c.ts);
        *c.m = MiniMap();
        place_minimaps();
        if (c.box_drawn) draw_viewport(*c.m, buffer, map, 0, 0);
        script::reset();
        script::mouse(c.mx, c.my, c.b);
        int32_t sx = kKept, sy = kKept;
        scroll_from_mouse(*c.m, map, &sx, &sy);
        EXPECT_EQ(sx, c.sx) << c.cols << " ts " << c.ts << " mouse " << c.mx << "," << c.my;
        EXPECT_EQ(sy, c.sy) << c.cols << " ts " << c.ts << " mouse " << c.mx << "," << c.my;
    }
}

TEST_F(MinimapMouse, ABoxLeftFromATinyMapGivesOffsetsClampedToInt32) {
    new_map(1, 1, 1, 6);
    draw_viewport(overview_map, buffer, map, 0, 0);  // box 17066 pixels wide
    new_map(1, 1 << 20, 16, 64);
    script::mouse(100, 100, 1);
    int32_t sx = 0, sy = 0;
    scroll_from_mouse(overview_map, map, &sx, &sy);  // about -3.5e9 before the clamp
    EXPECT_EQ(sx, INT32_MIN);
    EXPECT_LT(sy, 0);
}
