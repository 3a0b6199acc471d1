/*
 * Tests the editor's minimap drawing (draw_minimap and draw_viewport) against the canvas routines
 * (canvas_render_layer, canvas_present, canvas_draw_minimap), which draw each cell as a block on
 * an 8-bit canvas and then stretch that canvas onto the screen. Each case calls place_minimaps,
 * fills the buffer with kUntouched so unwritten pixels show, and gets a fresh canvas that TearDown
 * frees. The cases cover block sizes, stretching, the viewport box, tiles past the sheet, maps
 * larger than the canvas, flips and hidden layers. Most compare the two paths pixel for pixel on
 * seeded random maps.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "map/tile_flips.h"
#include "map/tile_sheet.h"
#include "platform/display.h"
#include "render/minimap.h"
#include "tests/support/canvas_minimap.h"
#include "tests/support/test_display.h"
#include "ui/minimaps.h"

namespace {

// A pixel still holding this value after a draw was never written, which is how the backing and
// box edges are told apart from their surroundings.
constexpr int kUntouched = 7;  // the buffer before a minimap draws
constexpr int kOutside = 254;  // no tile and no screen uses it

// A tile whose top-left pixel is opaque: a one-pixel block of it shows that pixel.
int opaque_tile() {
    // 480 is the sheet's tile count at size 16, as TilesPastTheSheetDrawNothing checks. The -1
    // result makes callers fail at their ASSERT_GE.
    for (int i = 0; i < 480; ++i)
        if (sheet_pixel(i, 0, 0) != kTransparent) return i;
    return -1;
}

// The canvas belongs to the oracle; the editor draws its pictures without one.
class MiniMapTest : public DisplayTest {
protected:
    TileMap map;  // the map the case draws
    // AMapLargerThanTheCanvasShowsWholeWithinIt swaps this for a sub-bitmap and puts the original
    // back, so TearDown always frees the bitmap SetUp made.
    BITMAP* minimap_canvas = nullptr;

    void SetUp() override {
        DisplayTest::SetUp();
        // Runs before any case reads side_minimap or overview_map, so each case starts from the
        // placement it sets.
        place_minimaps();
        clear_to_color(buffer, kUntouched);
        minimap_canvas = create_bitmap_ex(8, kCanvasW, kCanvasH);
        clear_to_color(minimap_canvas, kBackground);
    }
    void TearDown() override {
        destroy_bitmap(minimap_canvas);
        DisplayTest::TearDown();
    }
    // An ASSERT failing here only returns from this helper, so the calling case goes on with
    // whatever map it has. The tile size is set after set_size, which starts from a fresh TileMap.
    void new_map(int layers, int w, int h, int ts = 16) {
        map = TileMap();
        ASSERT_TRUE(map.set_size(layers, w, h));
        map.tile_size = int16_t(ts);
    }
    // The canvas block of tile `index` at (bx, by): the ts x ts sheet rectangle stretched to
    // cw x ch, transparent pixels leaving the canvas colour.
    void expect_block(int index, int ts, int bx, int by, int cw, int ch) {
        // Source coordinates use integer division, which gives a nearest-neighbour stretch. For
        // example, with ts 16 and cw 32, dx 0 and 1 both read column 0 and dx 31 reads column 15;
        // with cw 7, dx 6 reads 96/7 = 13.
        const SheetRect src = tile_source_rect(index, ts);
        for (int dy = 0; dy < ch; ++dy)
            for (int dx = 0; dx < cw; ++dx) {
                const int s = getpixel(tile_sheet(), src.left + dx * ts / cw, src.top + dy * ts / ch);
                ASSERT_EQ(getpixel(minimap_canvas, bx + dx, by + dy), s == kTransparent ? kBackground : s)
                    << "tile " << index << " block pixel " << dx << "," << dy;
            }
    }
    // Both corners are inclusive.
    bool canvas_all(int x0, int y0, int x1, int y1, int c) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (getpixel(minimap_canvas, x, y) != c) return false;
        return true;
    }
};

}  // namespace

TEST_F(MiniMapTest, DrawsBlocksAndStretchesThemOverTheRectangle) {
    // Block sizes are the rectangle divided by the cell count, rounded down: 74/50 = 1, 74/10 = 7,
    // 320/10 = 32, 240/10 = 24, 320/50 = 6, 240/50 = 4.
    const struct { MiniMap* m; int x, y, w, h, cols, rows, cw, ch; } cases[] = {
        {&side_minimap, 244, 0, 74, 74, 50, 50, 1, 1},
        {&side_minimap, 244, 0, 74, 74, 10, 10, 7, 7},
        {&overview_map, 0, 0, 320, 240, 10, 10, 32, 24},
        {&overview_map, 0, 0, 320, 240, 50, 50, 6, 4},
    };
    for (const auto& c : cases) {
        new_map(1, c.cols, c.rows);
        map.cell(0, 0, 0).index = 5;
        map.cell(0, 1, 0).index = 40;
        // 479 is the last tile on the sheet at size 16, so the far corner block must still be
        // drawn.
        map.cell(0, c.cols - 1, c.rows - 1).index = 479;
        clear_to_color(minimap_canvas, kBackground);
        canvas_render_layer(*c.m, minimap_canvas, buffer, map, tile_sheet(), 0);
        expect_block(5, 16, c.x, c.y, c.cw, c.ch);
        expect_block(40, 16, c.x + c.cw, c.y, c.cw, c.ch);
        expect_block(479, 16, c.x + (c.cols - 1) * c.cw, c.y + (c.rows - 1) * c.ch, c.cw, c.ch);
        // The third cell of row 0 is empty and must leave the canvas colour. Rows start at 0
        // because both rectangles have top 0.
        EXPECT_TRUE(canvas_all(c.x + 2 * c.cw, 0, c.x + 3 * c.cw - 1, c.ch - 1, kBackground));
        draw_minimap(*c.m, buffer, map, tile_sheet(), true, 0);
        // Nearest-neighbour stretch of the cw * cols by ch * rows canvas area.
        const int sw = c.cw * c.cols, sh = c.ch * c.rows;
        for (int Y = 0; Y < c.h; ++Y)
            for (int X = 0; X < c.w; ++X)
                ASSERT_EQ(pixel(c.x + X, c.y + Y),
                          getpixel(minimap_canvas, c.x + X * sw / c.w, c.y + Y * sh / c.h))
                    << c.cols << "x" << c.rows << " at " << X << "," << Y;
    }
}

TEST_F(MiniMapTest, SideMinimapBackingShowsOnlyOnItsRightAndBottomEdges) {
    // The default map is never resized, so every cell is empty and the 74 x 74 area shows only the
    // canvas colour.
    draw_minimap(side_minimap, buffer, map, tile_sheet(), true, 0);
    EXPECT_TRUE(all_pixels(244, 0, 317, 73, kBackground));  // empty cells: the canvas colour
    EXPECT_TRUE(all_pixels(318, 0, 318, 74, kMinimapBacking));
    EXPECT_TRUE(all_pixels(244, 74, 318, 74, kMinimapBacking));
    EXPECT_TRUE(all_pixels(243, 0, 243, 75, kUntouched));
    EXPECT_TRUE(all_pixels(319, 0, 319, 75, kUntouched));
    EXPECT_TRUE(all_pixels(243, 75, 319, 75, kUntouched));
}

// vx, vy, vw and vh scale by the rectangle over the map in pixels, separately across and down. For
// the side minimap on a 50-cell map at 16 pixels, the scale is 74/800, so the screen's 320 gives
// 29.6 and the 480 offset gives 44.4. For the overview, 320/800 of 320 gives 128 and 240/800 of
// 240 gives 72. The box corners truncate the rectangle origin plus these values: 244 + 29.6 gives
// 273.
TEST_F(MiniMapTest, ViewportBoxIsTheWholeScreenInMapTerms) {
    const struct {
        MiniMap* m; int cols, rows; int sx, sy;
        float vx, vy, vw, vh;
        int left, top, right, bottom;
    } cases[] = {
        {&side_minimap, 50, 50, 0, 0, 0, 0, 29.6f, 22.2f, 244, 0, 273, 22},
        {&side_minimap, 50, 50, 480, 560, 44.4f, 51.8f, 29.6f, 22.2f, 288, 51, 318, 74},
        {&overview_map, 50, 50, 0, 0, 0, 0, 128, 72, 0, 0, 128, 72},
        {&overview_map, 50, 50, 400, 400, 160, 120, 128, 72, 160, 120, 288, 192},
        {&side_minimap, 10, 10, 0, 0, 0, 0, 148, 111, 244, 0, 392, 111},
    };
    for (const auto& c : cases) {
        new_map(1, c.cols, c.rows);
        clear_to_color(buffer, kUntouched);
        draw_viewport(*c.m, buffer, map, float(c.sx), float(c.sy));
        EXPECT_EQ(c.m->vx, c.vx);
        EXPECT_EQ(c.m->vy, c.vy);
        EXPECT_EQ(c.m->vw, c.vw);
        EXPECT_EQ(c.m->vh, c.vh);
        // The box on a 10 x 10 map runs to 392, past the screen, so only its visible left and top
        // edges are checked there.
        const int right = std::min(c.right, kScreenW - 1), bottom = std::min(c.bottom, kScreenH - 1);
        EXPECT_TRUE(all_pixels(c.left, c.top, right, c.top, kInk));
        EXPECT_TRUE(all_pixels(c.left, c.top, c.left, bottom, kInk));
        if (c.right < kScreenW) {
            EXPECT_TRUE(all_pixels(c.right, c.top, c.right, bottom, kInk));
            // The pixels beside and inside the box stay kUntouched, so the box is drawn as an
            // outline only.
            EXPECT_EQ(pixel(c.right + 1, c.top), kUntouched);
        }
        if (c.bottom < kScreenH) {
            EXPECT_TRUE(all_pixels(c.left, c.bottom, right, c.bottom, kInk));
        }
        EXPECT_EQ(pixel(c.left + 1, c.top + 1), kUntouched);
    }
}

TEST_F(MiniMapTest, TilesPastTheSheetDrawNothing) {
    // The expected counts are columns times rows of tiles of that side on the sheet: 68*36 = 2448,
    // 14*7 = 98, 7*4 = 28. The value 32767 is the largest index an int16_t holds.
    const struct { int ts, index; bool drawn; } cases[] = {
        {16, 479, true}, {16, 480, false}, {16, 32767, false},
        {7, 2447, true}, {7, 2448, false},  // 68 x 36 tiles of side 7
        {33, 97, true}, {33, 98, false},    // 14 x 7
        {64, 27, true}, {64, 28, false},    // 7 x 4
    };
    for (const auto& c : cases) {
        // A 10 x 10 map on the overview gives 32 x 24 blocks, so cell (0,0) fills canvas (0,0) to
        // (31,23).
        new_map(1, 10, 10, c.ts);
        map.cell(0, 0, 0).index = int16_t(c.index);
        clear_to_color(minimap_canvas, kBackground);
        canvas_render_layer(overview_map, minimap_canvas, buffer, map, tile_sheet(), 0);
        if (c.drawn)
            expect_block(c.index, c.ts, 0, 0, 32, 24);
        else
            EXPECT_TRUE(canvas_all(0, 0, 31, 23, kBackground)) << "ts " << c.ts << " tile " << c.index;
    }
}

TEST_F(MiniMapTest, AMapLargerThanTheCanvasShowsWholeWithinIt) {
    // The canvas as the left part of a wider bitmap, room for the whole map at a pixel per cell:
    // a read past the canvas's right edge shows up as kOutside, a write there changes the
    // surround. (A read below it leaves the canvas's row table: the memory session catches it.)
    BITMAP* const canvas = minimap_canvas;
    // The canvas becomes the left part of this wider bitmap, so a write past its right edge lands
    // in the surround. A read there returns kOutside.
    constexpr int kSurroundW = 1536;
    BITMAP* surround = create_bitmap_ex(8, kSurroundW, kCanvasH);
    clear_to_color(surround, kOutside);
    minimap_canvas = create_sub_bitmap(surround, 0, 0, kCanvasW, kCanvasH);

    const int t = opaque_tile();
    ASSERT_GE(t, 0);
    const int shown = sheet_pixel(t, 0, 0);
    new_map(1, 1000, 1000);  // 1000 columns: more than the 396 right of the side minimap
    map.cell(0, 0, 0).index = int16_t(t);
    // Cell (a, b) marks the last 30 rows and cell (b, a) the last 30 columns. Together with cell
    // (0,0) they fill the corners and far edges, while the middle stays empty.
    for (int a = 0; a < 1000; ++a)  // the last 30 rows and the last 30 columns
        for (int b = 970; b < 1000; ++b) {
            map.cell(0, a, b).index = int16_t(t);
            map.cell(0, b, a).index = int16_t(t);
        }

    // inner is a distance in from the right and bottom edges that must still fall before the
    // marked bands, so those pixels show the background.
    const struct { MiniMap* m; int left, top, right, bottom, inner; bool oracle; } cases[] = {
        {&side_minimap, 244, 0, 317, 73, 3, true},    // inner: back to about column and row 950
        {&overview_map, 0, 0, 319, 239, 10, true},
        {&side_minimap, 244, 0, 317, 73, 3, false},
        {&overview_map, 0, 0, 319, 239, 10, false},
    };
    for (const auto& c : cases) {
        clear_to_color(minimap_canvas, kBackground);
        clear_to_color(buffer, kUntouched);
        // The canvas path and the editor path must both meet the same expectations.
        if (c.oracle) {
            canvas_render_layer(*c.m, minimap_canvas, buffer, map, tile_sheet(), 0);
            canvas_present(*c.m, minimap_canvas, buffer, map);
        } else {
            draw_minimap(*c.m, buffer, map, tile_sheet(), true, 0);
        }
        // The last 30 columns and rows reach the rectangle's right and bottom edges.
        EXPECT_TRUE(all_pixels(c.right, c.top, c.right, c.bottom, shown));
        EXPECT_TRUE(all_pixels(c.left, c.bottom, c.right, c.bottom, shown));
        EXPECT_EQ(pixel(c.left, c.top), shown);
        const int mid_x = (c.left + c.right) / 2, mid_y = (c.top + c.bottom) / 2;
        EXPECT_EQ(pixel(mid_x, mid_y), kBackground);
        EXPECT_EQ(pixel(c.right - c.inner, mid_y), kBackground);
        EXPECT_EQ(pixel(mid_x, c.bottom - c.inner), kBackground);
        // A kOutside pixel anywhere on screen would mean something was read past the canvas's
        // right edge.
        for (int y = 0; y < kScreenH; ++y)
            for (int x = 0; x < kScreenW; ++x) ASSERT_NE(pixel(x, y), kOutside) << x << "," << y;
    }
    // The surround right of the canvas must still be untouched, so nothing was written past it.
    for (int y = 0; y < kCanvasH; ++y)
        for (int x = kCanvasW; x < kSurroundW; ++x)
            ASSERT_EQ(getpixel(surround, x, y), kOutside) << x << "," << y;

    // The sub-bitmap is freed before its parent, and then the original canvas pointer is put back
    // for TearDown.
    destroy_bitmap(minimap_canvas);
    destroy_bitmap(surround);
    minimap_canvas = canvas;
}

namespace {

// Random tiles: mostly on the sheet, some empty, some past it, a few other negatives.
void fill_random(TileMap& map, int ts, unsigned seed) {
    // A fixed seed makes each map repeat from run to run.
    std::mt19937 rng(seed);
    const int n = tiles_in_sheet(ts);
    for (Tile& t : map.tiles) {
        const uint32_t r = rng();
        // Each cell gets one of four kinds of index. 1 in 16 are empty (-1) and 1 in 16 are past
        // the sheet, from n to 32767; with ts 16 and n 480 that is 480 to 32767. 1 in 16 are other
        // negatives, from -2 down to -32768. The remaining 13 in 16 are on the sheet. Every value
        // fits in int16_t.
        switch (r % 16) {
            case 0: t.index = -1; break;
            case 1: t.index = int16_t(n + int(r >> 4) % (32768 - n)); break;
            case 2: t.index = int16_t(-2 - int(r >> 4) % 32767); break;
            default: t.index = int16_t(int(r >> 4) % n);
        }
    }
}

}  // namespace

TEST_F(MiniMapTest, PicturesMatchTheCanvasDrawingPixelForPixel) {
    // The sizes sit on either side of 74, 396/397 and 480/481, and include lopsided and very large
    // maps. The offsets include negative values and values past the map for the viewport box.
    const struct { int layers, w, h; std::vector<int> sizes; int sx, sy; } maps[] = {
        {1, 1, 1, {6, 7, 16, 20, 33, 64}, 0, 0},
        {1, 10, 10, {6, 7, 16, 20, 33, 64}, -160, -80},
        {2, 50, 50, {6, 7, 16, 20, 33, 64}, 480, 560},
        {1, 74, 74, {6, 7, 16, 20, 33, 64}, 16, 0},
        {2, 75, 75, {6, 7, 16, 20, 33, 64}, 464, 544},
        {1, 396, 480, {6, 16, 33}, 15552, 15552},
        {2, 397, 481, {7, 20, 64}, 0, 0},
        {3, 700, 3, {6, 16, 64}, 480, 560},
        {3, 3, 700, {7, 16, 33}, -128, -32},
        {4, 1000, 1000, {16, 7}, 480, 560},
        {4, 2048, 2048, {16, 33}, 32752, 32752},
        {1, 4096, 4096, {16, 6}, 0, 0},
    };
    BITMAP* expected = create_bitmap_ex(8, kScreenW, kScreenH);
    for (const auto& c : maps)
        for (const int ts : c.sizes) {
            new_map(c.layers, c.w, c.h, ts);
            fill_random(map, ts, unsigned(c.w * 7919 + c.h * 31 + ts));
            for (MiniMap* m : {&side_minimap, &overview_map})
                for (const bool all : {true, false}) {
                    // The last layer is the one drawn alone when all is false.
                    const int layer = c.layers - 1;
                    clear_to_color(expected, kUntouched);
                    canvas_draw_minimap(*m, minimap_canvas, expected, map, tile_sheet(), all, layer);
                    // The box is drawn over both pictures, so it must match as well.
                    draw_viewport(*m, expected, map, float(c.sx), float(c.sy));
                    clear_to_color(buffer, kUntouched);
                    draw_minimap(*m, buffer, map, tile_sheet(), all, layer);
                    draw_viewport(*m, buffer, map, float(c.sx), float(c.sy));
                    int differ = 0;
                    for (int y = 0; y < kScreenH; ++y)
                        for (int x = 0; x < kScreenW; ++x) differ += pixel(x, y) != getpixel(expected, x, y);
                    EXPECT_EQ(differ, 0) << c.w << "x" << c.h << "x" << c.layers << " ts " << ts
                                         << (m == &side_minimap ? " side" : " overview")
                                         << (all ? " All" : " Current");
                }
        }
    destroy_bitmap(expected);
}

TEST_F(MiniMapTest, AFlippedCellShowsItsTileFlippedPixelByPixel) {
    const int t = 40;
    for (uint8_t f = 0; f < 8; ++f) {
        // 320 by 240 over 10 cells gives 32 x 24 blocks, and cell (1,0) starts at screen x 32.
        new_map(1, 10, 10);  // 32x24 blocks: the canvas area is the rectangle's size
        map.cell(0, 1, 0) = Tile{int16_t(t), {false, false}, f};
        clear_to_color(buffer, kUntouched);
        draw_minimap(overview_map, buffer, map, tile_sheet(), true, 0);
        // Each source pixel (x, y) is written where flipped_pixel sends it, which builds the
        // flipped 16 x 16 image.
        int flipped[16][16];  // [y][x]
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const TilePixel p = flipped_pixel(f, x, y, 16);
                flipped[p.y][p.x] = sheet_pixel(t, x, y);
            }
        for (int dy = 0; dy < 24; ++dy)
            for (int dx = 0; dx < 32; ++dx) {
                // The 16 x 16 image is stretched over 32 x 24 by integer division: dy 23 reads row
                // 23*16/24 = 15, and dx reads column dx/2.
                const int s = flipped[dy * 16 / 24][dx * 16 / 32];
                ASSERT_EQ(pixel(32 + dx, dy), s == kTransparent ? kBackground : s)
                    << "flips " << int(f) << " at " << dx << "," << dy;
            }
    }
}

TEST_F(MiniMapTest, FlipsAndHiddenLayersMatchTheCanvasDrawing) {
    // Layouts of each drawing path: a pixel a cell, a pixel across a cell, blocks.
    const struct { int layers, w, h; std::vector<int> sizes; } maps[] = {
        {2, 50, 50, {6, 16, 33}},
        {1, 10, 10, {7, 16, 64}},
        {3, 700, 3, {16, 33, 64}},
        {2, 3, 700, {7, 16}},
        {2, 1000, 1000, {16}},  // sampled
    };
    BITMAP* expected = create_bitmap_ex(8, kScreenW, kScreenH);
    for (const auto& c : maps)
        for (const int ts : c.sizes) {
            new_map(c.layers, c.w, c.h, ts);
            fill_random(map, ts, unsigned(c.w * 31 + c.h + ts));
            // Flips are seeded by ts alone, and every cell on every layer gets one of the eight
            // orientations.
            std::mt19937 rng{unsigned(ts)};
            for (Tile& t : map.tiles) t.flips = uint8_t(rng() % 8);
            // Bit k of hidden hides layer k. Maps with two or fewer layers try every mask.
            // Three-layer maps step by 2 through 0, 2, 4 and 6, so their layer 0 is never hidden.
            for (uint32_t hidden = 0; hidden < (1u << c.layers); hidden += 1 + (c.layers > 2)) {
                for (int k = 0; k < c.layers; ++k) map.tile_layer(k).visible = !(hidden >> k & 1);
                for (MiniMap* m : {&side_minimap, &overview_map})
                    for (const bool all : {true, false}) {
                        const int layer = c.layers - 1;
                        clear_to_color(expected, kUntouched);
                        canvas_draw_minimap(*m, minimap_canvas, expected, map, tile_sheet(), all, layer);
                        clear_to_color(buffer, kUntouched);
                        draw_minimap(*m, buffer, map, tile_sheet(), all, layer);
                        int differ = 0;
                        for (int y = 0; y < kScreenH; ++y)
                            for (int x = 0; x < kScreenW; ++x) differ += pixel(x, y) != getpixel(expected, x, y);
                        EXPECT_EQ(differ, 0) << c.w << "x" << c.h << "x" << c.layers << " ts " << ts << " hidden "
                                             << hidden << (m == &side_minimap ? " side" : " overview")
                                             << (all ? " All" : " Current");
                    }
            }
        }
    destroy_bitmap(expected);
}
