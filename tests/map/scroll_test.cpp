#include <gtest/gtest.h>

#include "map/scroll.h"

TEST(ScrollStep, StopsAtTheMapEdgesOfTheWholeScreen) {
    TileMap map;
    int32_t sx = 0, sy = 0;
    for (int i = 0; i < 100; ++i) {
        scroll_step(map, &sx, &sy, kScrollRight, 16);
        scroll_step(map, &sx, &sy, kScrollDown, 16);
    }
    EXPECT_EQ(sx, 480);
    EXPECT_EQ(sy, 560);
    scroll_step(map, &sx, &sy, 7, 16);
    EXPECT_EQ(sx, 480);
    for (int i = 0; i < 100; ++i) {
        scroll_step(map, &sx, &sy, kScrollLeft, 16);
        scroll_step(map, &sx, &sy, kScrollUp, 16);
    }
    EXPECT_EQ(sx, 0);
    EXPECT_EQ(sy, 0);
    // Left and up step only from positive offsets, even when that ends below zero.
    map.tile_size = 32;
    sx = 16;
    scroll_step(map, &sx, &sy, kScrollLeft, 32);
    EXPECT_EQ(sx, -16);
    scroll_step(map, &sx, &sy, kScrollLeft, 32);
    EXPECT_EQ(sx, -16);
    // A 10 x 10 map fits the screen: no step right or down.
    map = TileMap();
    map.set_size(1, 10, 10);
    sx = sy = 0;
    scroll_step(map, &sx, &sy, kScrollRight, 16);
    scroll_step(map, &sx, &sy, kScrollDown, 16);
    EXPECT_EQ(sx, 0);
    EXPECT_EQ(sy, 0);
}

TEST(ScrollStep, ZoomedOutTheScreenSpansZoomTimesTheMap) {
    const struct { int zoom, sx, sy; } cases[] = {{1, 480, 560}, {2, 160, 320}, {4, 0, 0}};
    for (const auto& c : cases) {
        TileMap map;  // 800 x 800 pixels
        int32_t sx = 0, sy = 0;
        for (int i = 0; i < 100; ++i) {
            scroll_step(map, &sx, &sy, kScrollRight, 16, c.zoom);
            scroll_step(map, &sx, &sy, kScrollDown, 16, c.zoom);
        }
        EXPECT_EQ(sx, c.sx) << "zoom " << c.zoom;
        EXPECT_EQ(sy, c.sy) << "zoom " << c.zoom;
    }
}

TEST(ScrollToward, StepsWholeTilesUntilThereOrStopped) {
    const struct { int32_t sx, sy; int64_t tx, ty; int zoom; int32_t want_x, want_y; } cases[] = {
        {0, 0, 64, 32, 1, 64, 32},
        {64, 32, 0, 0, 1, 0, 0},
        {0, 0, -160, -16, 1, 0, 0},          // nothing before the map's start
        {0, 0, 10000, 10000, 1, 480, 560},   // nor past the steps' limit
        {0, 0, 10000, 10000, 2, 160, 320},   // which zoomed out is nearer
        {0, 0, 40, 8, 1, 32, 0},             // less than a tile left: no step
        {5, 0, -64, 0, 1, -11, 0},           // from an offset off the grid, as the arrows go
    };
    for (const auto& c : cases) {
        TileMap map;
        int32_t sx = c.sx, sy = c.sy;
        scroll_toward(map, &sx, &sy, c.tx, c.ty, c.zoom);
        EXPECT_EQ(sx, c.want_x) << c.tx << "," << c.ty << " zoom " << c.zoom;
        EXPECT_EQ(sy, c.want_y) << c.tx << "," << c.ty << " zoom " << c.zoom;
    }
}

TEST(ReachableOffsets, TheNearestWholeTilesTheStepsReach) {
    const struct { int width, ts; int64_t x, y; int zoom; int32_t want_x, want_y; } cases[] = {
        {50, 16, 100, 100, 1, 96, 96},
        {50, 16, 104, 88, 1, 112, 96},    // halves away from zero
        {50, 16, -100, 9999, 1, 0, 560},
        {50, 16, 300, 300, 2, 160, 304},
        {50, 16, 300, 300, 4, 0, 0},      // the whole map fits
        {50, 24, 9999, 0, 1, 888, 0},     // as far as the steps go: past 1200 - 320
        {10, 16, 50, 50, 1, 0, 0},
    };
    for (const auto& c : cases) {
        TileMap map;
        ASSERT_TRUE(map.set_size(1, c.width, c.width));
        map.tile_size = int16_t(c.ts);
        const ScrollOffsets o = reachable_offsets(map, c.x, c.y, c.zoom);
        EXPECT_EQ(o.sx, c.want_x) << c.x << "," << c.y << " zoom " << c.zoom << " ts " << c.ts;
        EXPECT_EQ(o.sy, c.want_y) << c.x << "," << c.y << " zoom " << c.zoom << " ts " << c.ts;
    }
}
