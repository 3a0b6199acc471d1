// The zoomed-out view's geometry: at zoom z every screen pixel shows z map pixels across and
// down, so a 16-pixel tile image is drawn 16 / z pixels wide. The levels are 1 (the map at its
// own size), 2 (half) and 4 (a quarter).
#pragma once

#include <cstdint>

constexpr int kDeepestZoom = 4;

constexpr int zoomed_out(int zoom) { return zoom < kDeepestZoom ? zoom * 2 : zoom; }
constexpr int zoomed_in(int zoom) { return zoom > 1 ? zoom / 2 : zoom; }

// A cell stays at least a screen pixel wide: tile size 2 goes to half at most, tile size 1 not
// at all (its view would draw 16 times as many cells as the slowest unzoomed one).
constexpr int deepest_zoom(int tile_size) { return tile_size >= 4 ? 4 : tile_size >= 2 ? 2 : 1; }

template <int64_t n>
constexpr int64_t rounded_down_over(int64_t d) { return d >= 0 ? d / n : -((-d + n - 1) / n); }

// The screen pixel, from the view's left (or top), that shows map pixel p with the offset s at
// zoom 1, 2 or 4: p - s at zoom 1, rounded down between. Each level its own constant divisor:
// the view asks this for every cell of every frame.
constexpr int64_t view_pixel(int64_t p, int64_t s, int zoom) {
    const int64_t d = p - s;
    return zoom == 1 ? d : zoom == 2 ? rounded_down_over<2>(d) : rounded_down_over<4>(d);
}
