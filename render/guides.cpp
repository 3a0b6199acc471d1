/*
 * Draws editor overlays from cell coordinates. Each edge is turned into a screen pixel by
 * view_pixel at the given scroll and zoom, in 64-bit arithmetic. Positions are clamped into int
 * range so that huge ranges still clip. The hatch scans only the cells in view.
 */
#include "render/guides.h"

#include <algorithm>

#include "base/interface_colours.h"
#include "map/view_zoom.h"

namespace {

constexpr int kHatchStep = 4;  // pixels between the hatch's diagonals
constexpr int kDash = 3;       // pixels of each dash of a block's outline
constexpr int64_t kOffScreen = 1 << 20;  // far enough outside the target to clip, inside int

// Clamping to plus or minus 2^20 stops wrap-around when narrowing to int, while staying outside
// any target so that drawing still clips.
int clamp_px(int64_t v) { return int(std::clamp<int64_t>(v, -kOffScreen, kOffScreen)); }

bool solid_on_any_layer(const TileMap& map, int x, int y) {
    for (int k = 0; k < map.layers; ++k)
        if (map.tiles[size_t(map.cell_index(k, x, y))].flags[0]) return true;
    return false;
}

}  // namespace

void draw_cells_outline(BITMAP* target, const TileMap& map, int32_t sx, int32_t sy, int64_t x, int64_t y,
                        int64_t w, int64_t h, int zoom) {
    const int64_t ts = map.tile_size;
    // The far edge is one pixel before the cell after the range begins, so two adjacent outlines
    // never share a pixel.
    rect(target, clamp_px(view_pixel(x * ts, sx, zoom)), clamp_px(view_pixel(y * ts, sy, zoom)),
         clamp_px(view_pixel((x + w) * ts, sx, zoom) - 1), clamp_px(view_pixel((y + h) * ts, sy, zoom) - 1), kInk);
}

void draw_block_outline(BITMAP* target, const TileMap& map, int32_t sx, int32_t sy, int64_t x, int64_t y,
                        int64_t w, int64_t h, int zoom) {
    const int64_t ts = map.tile_size;
    const int x0 = clamp_px(view_pixel(x * ts, sx, zoom)), y0 = clamp_px(view_pixel(y * ts, sy, zoom));
    const int x1 = clamp_px(view_pixel((x + w) * ts, sx, zoom) - 1), y1 = clamp_px(view_pixel((y + h) * ts, sy, zoom) - 1);
    // The colour flips every kDash steps of px+py, so the dashes run along diagonals: sums 0..2
    // give ink and sums 3..5 give the background.
    auto dash = [&](int px, int py) { putpixel(target, px, py, (px + py) / kDash % 2 ? kBackground : kInk); };
    // Each edge is walked only inside the target; the paired rows and columns give the two-pixel
    // thickness.
    for (int px = std::max(x0, 0); px <= std::min(x1, target->w - 1); ++px)
        for (int py : {y0, y0 + 1, y1 - 1, y1}) dash(px, py);
    for (int py = std::max(y0, 0); py <= std::min(y1, target->h - 1); ++py)
        for (int px : {x0, x0 + 1, x1 - 1, x1}) dash(px, py);
}

void draw_corner_mark(BITMAP* target, const TileMap& map, int32_t sx, int32_t sy, int32_t x, int32_t y, int zoom) {
    const int64_t ts = map.tile_size;
    const int64_t left = view_pixel(x * ts, sx, zoom), top = view_pixel(y * ts, sy, zoom);
    const int64_t w = view_pixel((x + 1) * ts, sx, zoom) - left, h = view_pixel((y + 1) * ts, sy, zoom) - top;
    const int x0 = clamp_px(left), y0 = clamp_px(top);
    // The far corner is the clamped near corner plus the cell's own size, so a partly hidden cell
    // keeps its extent.
    const int x1 = clamp_px(x0 + w - 1), y1 = clamp_px(y0 + h - 1);
    rect(target, x0, y0, x1, y1, kInk);
    line(target, x0, y0, x1, y1, kInk);
    line(target, x0, y1, x1, y0, kInk);
}

void draw_solid_hatch(BITMAP* target, const TileMap& map, int32_t sx, int32_t sy, int zoom) {
    const int ts = map.tile_size;
    const int x0 = std::max(0, sx / ts), y0 = std::max(0, sy / ts);
    // The visible range reaches the scroll plus the target's size in map pixels (the target width
    // times zoom), kept inside the map.
    const int x1 = std::min(map.width - 1, (sx + target->w * zoom) / ts),
              y1 = std::min(map.height - 1, (sy + target->h * zoom) / ts);
    for (int j = y0; j <= y1; ++j)
        for (int i = x0; i <= x1; ++i) {
            if (!solid_on_any_layer(map, i, j)) continue;
            const int px = int(view_pixel(int64_t(i) * ts, sx, zoom)), py = int(view_pixel(int64_t(j) * ts, sy, zoom));
            const int w = int(view_pixel(int64_t(i + 1) * ts, sx, zoom)) - px;
            const int h = int(view_pixel(int64_t(j + 1) * ts, sy, zoom)) - py;
            for (int dy = 0; dy < h; ++dy)
                for (int dx = (kHatchStep - dy % kHatchStep) % kHatchStep; dx < w; dx += kHatchStep)
                    putpixel(target, px + dx, py + dy, kInk);
        }
}
