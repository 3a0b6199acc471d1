/*
 * Implements the TileCanvas drawing operations that are not inline, plus free helpers that paint
 * shapes and textures onto a canvas. Every write goes through set, which drops coordinates outside
 * the tile, so shapes may run past the edges without checks. outline and bevel_sprite read a copy
 * of the canvas and treat kTransparent as background, so they only make sense after the shapes are
 * drawn. shaded_ellipse uses the same pixel-centre test as ellipse and adds a sphere_light shade
 * to a ramp's base shade. ground, sprinkle and crack take their randomness from the shared Rng, so
 * the order of these calls fixes the pixels a tile gets.
 */
#include "tools/make_datafile/canvas.h"

#include <cstdlib>

namespace make_datafile {

// Integer error-term line that includes both endpoints; each step moves x, y or both. Example
// (0,0) to (3,1): dx=3, dy=-1, err starts at 2, and the pixels drawn are (0,0), (1,0), (2,1),
// (3,1).
void TileCanvas::line(int x0, int y0, int x1, int y1, uint8_t c) {
    int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    // dy is kept negative so that err = dx + dy measures the signed distance from the ideal line.
    int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        set(x0, y0, c);
        // The loop ends only on the exact endpoint, so equal endpoints draw a single pixel.
        if (x0 == x1 && y0 == y1) break;
        int e2 = 2 * err;
        // When both tests pass in one step the line moves diagonally.
        if (e2 >= dy) { err += dy; x0 += sx; }
        if (e2 <= dx) { err += dx; y0 += sy; }
    }
}

void TileCanvas::ellipse(float cx, float cy, float rx, float ry, uint8_t c) {
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) {
            // Distances are measured from the pixel centre (x + 0.5) and scaled by each radius, so
            // the test compares against a unit circle.
            float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
            if (dx * dx + dy * dy <= 1.0f) set(x, y, c);
        }
}

// Marks a transparent pixel only if one of its four neighbours is solid and it is not inside a
// gap. A gap is solid one or two steps away on both opposite sides. Example: rungs with a
// one-pixel gap between them leave that gap open, while a three-pixel gap gets its two edge rows
// outlined and keeps its middle row open.
void TileCanvas::outline(uint8_t c) {
    // Neighbours are read from this copy so outline pixels written earlier in the scan never count
    // as solid and cannot spread the rim.
    TileCanvas src = *this;
    auto near = [&](int x, int y, int dx, int dy) { return src.solid(x + dx, y + dy) || src.solid(x + 2 * dx, y + 2 * dy); };
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) {
            if (src.solid(x, y)) continue;
            if (!(src.solid(x - 1, y) || src.solid(x + 1, y) || src.solid(x, y - 1) || src.solid(x, y + 1))) continue;
            bool narrow = (near(x, y, -1, 0) && near(x, y, 1, 0)) || (near(x, y, 0, -1) && near(x, y, 0, 1));
            if (!narrow) set(x, y, c);
        }
}

// Shade runs from base-2 to base+2: +1 if the left or upper neighbour is empty, +1 for an empty
// upper-left diagonal, and -1 each for the mirrored lower-right tests. A top-left corner of a
// filled rectangle gets base+2. Pixels on the tile border see off-tile neighbours as transparent.
void TileCanvas::bevel_sprite(Ramp r, int base) {
    TileCanvas src = *this;
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) {
            if (!src.solid(x, y)) continue;
            int s = base;
            if (!src.solid(x - 1, y) || !src.solid(x, y - 1)) s += 1;
            if (!src.solid(x - 1, y - 1)) s += 1;
            if (!src.solid(x + 1, y) || !src.solid(x, y + 1)) s -= 1;
            if (!src.solid(x + 1, y + 1)) s -= 1;
            set(x, y, C(r, s));
        }
}

// Result ranges from -2 to +2. Example: the centre gives d=0 and shade 0. nx=ny=-0.6 gives d of
// about 0.85 and shade 2. nx=ny=0.7 gives d of about -0.99, so the shade is -1, and rim is about
// 0.98, so it drops to -2.
int sphere_light(float x, float y, float cx, float cy, float r) {
    float nx = (x + 0.5f - cx) / r, ny = (y + 0.5f - cy) / r;
    float d = -(nx + ny) * 0.7071f;  // dot with the light direction
    float rim = nx * nx + ny * ny;
    int s = d > 0.55f ? 2 : d > 0.15f ? 1 : d > -0.35f ? 0 : -1;
    // Darkens only the outer rim on the side away from the light, so the lit edge keeps its
    // highlight.
    if (rim > 0.8f && d < 0.2f) s -= 1;
    return s;
}

void shaded_ellipse(TileCanvas& t, float cx, float cy, float rx, float ry, Ramp r, int base) {
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) {
            float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
            if (dx * dx + dy * dy > 1.0f) continue;
            // The normalised offset is mapped onto a circle of radius rr, and the 0.5 taken off
            // here is added back inside sphere_light. sphere_light therefore sees nx=dx and ny=dy
            // exactly, and a stretched ellipse is lit like a sphere.
            float rr = rx > ry ? rx : ry;
            t.set(x, y, C(r, base + sphere_light(cx + dx * rr - 0.5f, cy + dy * rr - 0.5f, cx, cy, rr)));
        }
}

// Only already-opaque pixels are recoloured, so draws that land on transparent or repeated
// positions change nothing, and count is an upper bound.
void sprinkle(TileCanvas& t, Rng& rng, int count, uint8_t c) {
    for (int i = 0; i < count; ++i) {
        int x = rng.range(0, 15), y = rng.range(0, 15);
        if (t.solid(x, y)) t.set(x, y, c);
    }
}

// Every pixel is written, so anything already on the canvas is replaced. Noise above 0.68 lifts
// the shade by one and below 0.3 drops it by one. The optional grain adds another ±1, so the shade
// spans base-2 to base+2.
void ground(TileCanvas& t, Rng& rng, Ramp r, int base, int cells, int grain_percent) {
    Noise n = smooth_noise(rng, cells);
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) {
            float v = n.at(x, y);
            int s = base + (v > 0.68f ? 1 : 0) - (v < 0.3f ? 1 : 0);
            // The second chance(50) call is made only when grain triggers, so grain_percent
            // changes how many Rng values each pixel uses.
            if (rng.chance(grain_percent)) s += rng.chance(50) ? 1 : -1;
            t.set(x, y, C(r, s));
        }
}

// A 2x2 block shaded from base+2 at top-left down to base-1 at bottom-right. The DARK pixel two
// rows down on the right is its shadow. Parts off the tile are dropped.
void pebble(TileCanvas& t, int x, int y, Ramp r, int base) {
    t.set(x, y, C(r, base + 2));
    t.set(x + 1, y, C(r, base + 1));
    t.set(x, y + 1, C(r, base));
    t.set(x + 1, y + 1, C(r, base - 1));
    t.set(x + 1, y + 2, C(DARK, 2));
}

// Each step moves down with chance(55), otherwise sideways in the current direction, and
// chance(20) flips that direction. A light value of 0 skips the second pixel placed diagonally
// below-right.
void crack(TileCanvas& t, Rng& rng, int x, int y, int length, uint8_t dark, uint8_t light) {
    int dx = rng.chance(50) ? 1 : -1;
    for (int i = 0; i < length; ++i) {
        t.set(x, y, dark);
        if (light) t.set(x + 1, y + 1, light);
        if (rng.chance(55)) y += 1; else x += dx;
        if (rng.chance(20)) dx = -dx;
    }
}

}  // namespace make_datafile
