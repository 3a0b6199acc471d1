#include <gtest/gtest.h>

#include "platform/display.h"
#include "render/map_view.h"
#include "tests/support/test_display.h"

class MapView : public DisplayTest {
protected:
    TileMap map;  // the map the case draws
    void SetUp() override {
        DisplayTest::SetUp();
        clear_to_color(buffer, kBackground);
    }
    // Tile `index` drawn with its top-left corner at (x, y): sheet pixels, background where
    // the sheet is transparent, clipped to the buffer.
    void expect_tile_at(int index, int x, int y) {
        for (int dy = 0; dy < 16; ++dy)
            for (int dx = 0; dx < 16; ++dx) {
                if (x + dx < 0 || y + dy < 0 || x + dx >= kScreenW || y + dy >= kScreenH) continue;
                const int src = sheet_pixel(index, dx, dy);
                ASSERT_EQ(pixel(x + dx, y + dy), src == kTransparent ? kBackground : src)
                    << "tile " << index << " at " << x + dx << "," << y + dy;
            }
    }
    int transparent_tile() {
        for (int i = 0; i < 480; ++i)
            for (int p = 0; p < 256; ++p)
                if (sheet_pixel(i, p % 16, p / 16) == kTransparent) return i;
        return -1;
    }
};

TEST_F(MapView, DrawsACellAtItsPlaceWithTransparency) {
    const int t = transparent_tile();
    ASSERT_GE(t, 0);
    map.cell(0, 2, 1).index = int16_t(t);
    draw_layer(buffer, map, tile_sheet(), 0, 0, 0);
    expect_tile_at(t, 32, 16);
    EXPECT_TRUE(all_pixels(0, 0, 31, 239, kBackground));
}

TEST_F(MapView, HigherLayersCoverLowerOnesExceptWhereTransparent) {
    const int t = transparent_tile();
    map.cell(0, 0, 0).index = 5;
    map.cell(1, 0, 0).index = int16_t(t);
    draw_layers(buffer, map, tile_sheet(), 0, 0);
    for (int p = 0; p < 256; ++p) {
        const int top = sheet_pixel(t, p % 16, p / 16);
        ASSERT_EQ(pixel(p % 16, p / 16), top == kTransparent ? sheet_pixel(5, p % 16, p / 16) : top);
    }
}

TEST_F(MapView, OffsetsMoveCellsAndSkipCellsLeftOfTheMap) {
    struct Case { int sx, sy, ts, cell_x, cell_y, screen_x, screen_y; };
    const Case cases[] = {
        {16, 32, 16, 3, 4, 32, 32},     // whole tiles
        {5, 0, 16, 0, 0, -5, 0},        // unaligned: first column partly off screen
        {-16, 0, 32, 0, 0, 16, 0},      // between -ts and 0: x0 = 0, rx = -16
        {-160, -80, 16, 0, 0, 160, 80}, // left of and above the map: those cells are skipped
        {0, 0, 32, 2, 1, 64, 32},       // tile size 32: 16-pixel images at 32-pixel spacing
    };
    for (const Case& c : cases) {
        map = TileMap();
        map.tile_size = int16_t(c.ts);
        map.cell(0, c.cell_x, c.cell_y).index = 7;
        clear_to_color(buffer, kBackground);
        draw_layers(buffer, map, tile_sheet(), c.sx, c.sy);
        expect_tile_at(7, c.screen_x, c.screen_y);
    }
}

TEST_F(MapView, DrawsNothingBeyondTheMapOrTheSheet) {
    map.set_size(1, 10, 10);
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 10; ++y) map.cell(0, x, y).index = 1;
    map.cell(0, 9, 9).index = 480;
    map.cell(0, 8, 9).index = 32767;
    draw_layers(buffer, map, tile_sheet(), 0, 0);
    expect_tile_at(1, 144, 128);
    EXPECT_TRUE(all_pixels(160, 0, 319, 239, kBackground));
    EXPECT_TRUE(all_pixels(0, 160, 319, 239, kBackground));
    EXPECT_TRUE(all_pixels(128, 144, 159, 159, kBackground));
    // Scrolled past a map that shrank: nothing of it drawn.
    clear_to_color(buffer, kBackground);
    draw_layers(buffer, map, tile_sheet(), 480, 560);
    EXPECT_TRUE(all_pixels(0, 0, 319, 239, kBackground));
}

TEST_F(MapView, SolidMarkersComeFromLayerZeroOnly) {
    map.cell(0, 1, 1).flags[0] = true;
    map.cell(1, 3, 3).flags[0] = true;
    map.cell(0, 5, 5).flags[1] = true;
    draw_solid_markers(buffer, map, 0, 0);
    EXPECT_TRUE(all_pixels(16, 16, 18, 18, kInk));
    EXPECT_EQ(pixel(19, 16), kBackground);
    EXPECT_EQ(pixel(16, 19), kBackground);
    EXPECT_EQ(pixel(48, 48), kBackground);
    EXPECT_EQ(pixel(80, 80), kBackground);
}

TEST_F(MapView, GridIsFixedToTheScreen) {
    map.tile_size = 32;
    draw_grid(buffer, map);
    for (int x = 0; x < 320; ++x) EXPECT_EQ(pixel(x, 1) == kInk, x % 32 == 0) << x;
    for (int y = 0; y < 240; ++y) EXPECT_EQ(pixel(1, y) == kInk, y % 32 == 0) << y;
}
