#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "map/tile_flips.h"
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

// A cell whose second flag is set on any layer: a 3 x 5 ink mark in a rim of the background,
// in its bottom-right corner.
TEST_F(MapView, DoorMarkersLieInTheBottomRightCornerOfDoorCellsOfAnyLayer) {
    map.cell(0, 1, 1).flags[1] = true;
    map.cell(1, 3, 2).flags[1] = true;
    map.cell(0, 5, 5).flags[0] = true;
    clear_to_color(buffer, 7);
    draw_door_markers(buffer, map, 0, 0);
    for (auto [cx, cy] : {std::pair{1, 1}, std::pair{3, 2}}) {
        const int x1 = cx * 16 + 15, y1 = cy * 16 + 15;
        EXPECT_TRUE(all_pixels(x1 - 3, y1 - 5, x1 - 1, y1 - 1, kInk)) << cx << "," << cy;
        EXPECT_TRUE(all_pixels(x1 - 4, y1, x1, y1, kBackground) && all_pixels(x1, y1 - 6, x1, y1, kBackground));
        EXPECT_TRUE(all_pixels(x1 - 4, y1 - 6, x1, y1 - 6, kBackground) && all_pixels(x1 - 4, y1 - 6, x1 - 4, y1, kBackground));
    }
    int drawn = 0;
    for (int y = 0; y < kScreenH; ++y)
        for (int x = 0; x < kScreenW; ++x) drawn += pixel(x, y) != 7;
    EXPECT_EQ(drawn, 2 * 5 * 7);
}

TEST_F(MapView, GridIsFixedToTheScreen) {
    map.tile_size = 32;
    draw_grid(buffer, map);
    for (int x = 0; x < 320; ++x) EXPECT_EQ(pixel(x, 1) == kInk, x % 32 == 0) << x;
    for (int y = 0; y < 240; ++y) EXPECT_EQ(pixel(1, y) == kInk, y % 32 == 0) << y;
}

namespace {

// The buffer a view of one cell gives: background, and tile `index` with flips f placed pixel
// by pixel at (x, y) where flipped_pixel puts each of its pixels.
std::vector<int> one_tile_picture(int index, uint8_t f, int x, int y) {
    std::vector<int> want(size_t(kScreenW) * kScreenH, kBackground);
    for (int ty = 0; ty < 16; ++ty)
        for (int tx = 0; tx < 16; ++tx) {
            const TilePixel p = flipped_pixel(f, tx, ty, 16);
            const int px = x + p.x, py = y + p.y, src = sheet_pixel(index, tx, ty);
            if (px >= 0 && py >= 0 && px < kScreenW && py < kScreenH && src != kTransparent)
                want[size_t(py) * kScreenW + px] = src;
        }
    return want;
}

int buffer_differs(const std::vector<int>& want) {
    int differ = 0;
    for (int y = 0; y < kScreenH; ++y)
        for (int x = 0; x < kScreenW; ++x) differ += pixel(x, y) != want[size_t(y) * kScreenW + x];
    return differ;
}

}  // namespace

TEST_F(MapView, FlippedCellsDrawAsTiledDrawsThem) {
    const int t = transparent_tile();
    ASSERT_GE(t, 0);
    // The tile shows each orientation differently, or the cases below would prove nothing.
    for (uint8_t a = 0; a < 8; ++a)
        for (uint8_t b = uint8_t(a + 1); b < 8; ++b)
            ASSERT_NE(one_tile_picture(t, a, 0, 0), one_tile_picture(t, b, 0, 0)) << int(a) << " " << int(b);
    struct Case { int sx, sy, ts, cell_x, cell_y, screen_x, screen_y; };
    const Case cases[] = {
        {0, 0, 16, 2, 1, 32, 16},      // inside
        {5, 3, 16, 0, 0, -5, -3},      // cut by the left and top edges
        {0, 0, 16, 19, 14, 304, 224},  // at the bottom-right corner
        {8, 8, 16, 20, 15, 312, 232},  // cut by the right and bottom edges
        {0, 0, 32, 2, 1, 64, 32},      // tile size 32: the 16-pixel image flipped in place
        {0, 0, 6, 3, 2, 18, 12},       // tile size 6: the image reaches over its neighbours
    };
    for (const Case& c : cases)
        for (uint8_t f = 0; f < 8; ++f) {
            map = TileMap();
            map.tile_size = int16_t(c.ts);
            map.cell(0, c.cell_x, c.cell_y) = Tile{int16_t(t), {false, false}, f};
            clear_to_color(buffer, kBackground);
            draw_layers(buffer, map, tile_sheet(), c.sx, c.sy);
            EXPECT_EQ(buffer_differs(one_tile_picture(t, f, c.screen_x, c.screen_y)), 0)
                << "flips " << int(f) << " at " << c.screen_x << "," << c.screen_y << " ts " << c.ts;
        }
}

TEST_F(MapView, HiddenLayersAreLeftOutOfEveryLayerButNotOfOne) {
    const int t = transparent_tile();
    map.stack.insert(map.stack.begin() + 1, object_layer("things"));
    ASSERT_TRUE(map.set_size(3, 50, 50));
    map.cell(0, 0, 0).index = 5;
    map.cell(1, 2, 0).index = int16_t(t);
    map.cell(2, 4, 0).index = 7;
    const struct { bool shown[3]; bool all; int layer; std::vector<int> drawn; } cases[] = {
        {{true, true, true}, true, 0, {0, 1, 2}},
        {{true, false, true}, true, 0, {0, 2}},
        {{false, false, false}, true, 0, {}},
        {{true, false, true}, false, 1, {1}},  // the current layer, hidden, still shows
        {{false, true, true}, false, 0, {0}},
    };
    for (const auto& c : cases) {
        for (int k = 0; k < 3; ++k) map.tile_layer(k).visible = c.shown[k];
        clear_to_color(buffer, kBackground);
        if (c.all)
            draw_layers(buffer, map, tile_sheet(), 0, 0);
        else
            draw_layer(buffer, map, tile_sheet(), 0, 0, c.layer);
        std::vector<int> want(size_t(kScreenW) * kScreenH, kBackground);
        for (const int k : c.drawn) {
            const std::vector<int> one = one_tile_picture(k == 0 ? 5 : k == 1 ? t : 7, 0, 32 * k, 0);
            for (size_t p = 0; p < want.size(); ++p)
                if (one[p] != kBackground) want[p] = one[p];
        }
        EXPECT_EQ(buffer_differs(want), 0) << (c.all ? "All" : "Current") << " " << c.drawn.size();
    }
}

TEST_F(MapView, DrawsAsFarAsItsTargetReaches) {
    const int t = 7;
    for (int x = 0; x < 50; ++x)
        for (int y = 0; y < 50; ++y) map.cell(0, x, y).index = int16_t(t);
    map.tile_size = 32;
    const struct { int w, h, sx, sy; } targets[] = {{320, 240, 0, 0}, {400, 300, 8, 4}, {100, 50, 3, 0}};
    for (const auto& c : targets) {
        BITMAP* target = create_bitmap_ex(8, c.w, c.h);
        clear_to_color(target, kBackground);
        draw_layers(target, map, tile_sheet(), c.sx, c.sy);
        draw_grid(target, map);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                const int mx = x + c.sx, my = y + c.sy;
                const int tile = mx % 32 < 16 && my % 32 < 16 ? sheet_pixel(t, mx % 32, my % 32) : kBackground;
                const int want = x % 32 == 0 || y % 32 == 0 ? kInk : tile == kTransparent ? kBackground : tile;
                ASSERT_EQ(getpixel(target, x, y), want) << c.w << "x" << c.h << " at " << x << "," << y;
            }
        destroy_bitmap(target);
    }
}

namespace {

// Where a zoomed view draws a cell: the tile's every zoom-th pixel across and down, flipped as
// the cell asks at the shrunk size, with map pixel (sx, sy) at the target's top-left.
struct ZoomedCell {
    int index, cell_x, cell_y;
    uint8_t flips;
};
std::vector<int> zoomed_picture(const std::vector<ZoomedCell>& cells, int ts, int sx, int sy, int zoom) {
    std::vector<int> want(size_t(kScreenW) * kScreenH, kBackground);
    const int side = 16 / zoom;
    for (const ZoomedCell& c : cells)
        for (int ty = 0; ty < side; ++ty)
            for (int tx = 0; tx < side; ++tx) {
                const TilePixel p = flipped_pixel(c.flips, tx, ty, side);
                const int px = int(std::floor(double(c.cell_x * ts - sx) / zoom)) + p.x;
                const int py = int(std::floor(double(c.cell_y * ts - sy) / zoom)) + p.y;
                const int src = sheet_pixel(c.index, zoom * tx, zoom * ty);
                if (px >= 0 && py >= 0 && px < kScreenW && py < kScreenH && src != kTransparent)
                    want[size_t(py) * kScreenW + px] = src;
            }
    return want;
}

}  // namespace

TEST_F(MapView, ZoomedOutEachCellIsItsTileShrunkAndFlippedAsTiledFlipsIt) {
    const int t = transparent_tile();
    ASSERT_GE(t, 0);
    const struct { int zoom, sx, sy, ts; } cases[] = {
        {2, 0, 0, 16}, {4, 0, 0, 16},
        {2, 32, 48, 16}, {4, 64, 16, 16},  // scrolled by whole tiles
        {2, 6, 3, 16}, {4, 6, 3, 16},      // off the grid: cells cut by the left and top edges
        {2, 0, 0, 32},                     // tile size 32: 8-pixel images at 16-pixel spacing
    };
    for (const auto& c : cases) {
        map = TileMap();
        map.tile_size = int16_t(c.ts);
        std::vector<ZoomedCell> cells;
        for (uint8_t f = 0; f < 8; ++f) {
            cells.push_back({t, c.sx / c.ts + f, c.sy / c.ts + 1, f});  // every orientation
            cells.push_back({int(f) * 37 + 1, c.sx / c.ts + f, c.sy / c.ts + 3, uint8_t(7 - f)});
        }
        cells.push_back({t, c.sx / c.ts, c.sy / c.ts, 5});  // the top-left cell
        cells.push_back({9, 49, 49, 3});                    // the map's last, at zoom 4 on screen
        for (const ZoomedCell& z : cells)
            map.cell(0, z.cell_x, z.cell_y) = Tile{int16_t(z.index), {false, false}, z.flips};
        map.cell(1, 2, 2).index = 5;
        map.tile_layer(1).visible = false;  // left out of every layer
        clear_to_color(buffer, kBackground);
        draw_layers(buffer, map, tile_sheet(), c.sx, c.sy, c.zoom);
        EXPECT_EQ(buffer_differs(zoomed_picture(cells, c.ts, c.sx, c.sy, c.zoom)), 0)
            << "zoom " << c.zoom << " at " << c.sx << "," << c.sy << " ts " << c.ts;
        clear_to_color(buffer, kBackground);
        draw_layer(buffer, map, tile_sheet(), c.sx, c.sy, 1, c.zoom);  // but drawn alone
        EXPECT_EQ(buffer_differs(zoomed_picture({{5, 2, 2, 0}}, c.ts, c.sx, c.sy, c.zoom)), 0)
            << "hidden layer, zoom " << c.zoom;
    }
}

TEST_F(MapView, ZoomedOutTheGridAndSolidMarkersShrinkWithTheCells) {
    for (const int zoom : {2, 4}) {
        map = TileMap();
        map.cell(0, 3, 2).flags[0] = true;
        clear_to_color(buffer, kBackground);
        draw_solid_markers(buffer, map, 0, 0, zoom);
        draw_grid(buffer, map, zoom);
        const int step = 16 / zoom, side = zoom == 2 ? 2 : 1;
        for (int y = 0; y < kScreenH; ++y)
            for (int x = 0; x < kScreenW; ++x) {
                const bool grid = x % step == 0 || y % step == 0;
                const bool marker = x >= 3 * step && x < 3 * step + side && y >= 2 * step && y < 2 * step + side;
                ASSERT_EQ(pixel(x, y), grid || marker ? kInk : kBackground)
                    << "zoom " << zoom << " at " << x << "," << y;
            }
    }
}
