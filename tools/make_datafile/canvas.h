// One 16x16 tile image being drawn, and the drawing operations the tile families share.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "base/interface_colours.h"
#include "tools/make_datafile/noise.h"
#include "tools/make_datafile/palette.h"
#include "tools/make_datafile/sheet_geometry.h"

namespace make_datafile {

struct TileCanvas {
    std::array<uint8_t, kTile * kTile> px{};  // starts fully transparent

    static bool inside(int x, int y) { return x >= 0 && y >= 0 && x < kTile && y < kTile; }
    uint8_t get(int x, int y) const { return inside(x, y) ? px[static_cast<size_t>(y * kTile + x)] : kTransparent; }
    bool solid(int x, int y) const { return get(x, y) != kTransparent; }
    void set(int x, int y, uint8_t c) {
        if (inside(x, y)) px[static_cast<size_t>(y * kTile + x)] = c;
    }
    void fill(uint8_t c) { px.fill(c); }
    void rect(int x0, int y0, int x1, int y1, uint8_t c) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) set(x, y, c);
    }
    void hline(int x0, int x1, int y, uint8_t c) { rect(x0, y, x1, y, c); }
    void vline(int x, int y0, int y1, uint8_t c) { rect(x, y0, x, y1, c); }
    void line(int x0, int y0, int x1, int y1, uint8_t c);
    // Pixels whose centre lies inside the ellipse.
    void ellipse(float cx, float cy, float rx, float ry, uint8_t c);
    void disc(float cx, float cy, float r, uint8_t c) { ellipse(cx, cy, r, r, c); }
    // Dark rim around every sprite shape, the usual look of 2D game sprites. Gaps of one or
    // two pixels between parts (ladder rungs, fence bars) are left open so they don't fill
    // up with outline.
    void outline(uint8_t c = kOutline);
    // Recolours the opaque pixels of one ramp with light from the top-left.
    void bevel_sprite(Ramp r, int base);
};

// Light from the top-left on a sphere: -2 (shadowed) .. +2 (highlight).
int sphere_light(float x, float y, float cx, float cy, float r);

// Shaded ellipse of a ramp: the building block of bushes, canopies, rocks and coins.
void shaded_ellipse(TileCanvas& t, float cx, float cy, float rx, float ry, Ramp r, int base);

// Random pixels of a shade over the opaque area, for texture.
void sprinkle(TileCanvas& t, Rng& rng, int count, uint8_t c);

// Noisy ground: shade chosen from smooth noise plus per-pixel grain.
void ground(TileCanvas& t, Rng& rng, Ramp r, int base, int cells, int grain_percent);

// A little 2-3 pixel pebble with a highlight.
void pebble(TileCanvas& t, int x, int y, Ramp r, int base);

// A wandering crack line.
void crack(TileCanvas& t, Rng& rng, int x, int y, int length, uint8_t dark, uint8_t light);

}  // namespace make_datafile
