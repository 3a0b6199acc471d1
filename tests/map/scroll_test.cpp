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
