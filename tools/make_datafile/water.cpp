// Tiles 45-59: water (opaque).

#include "tools/make_datafile/families.h"

namespace make_datafile {

void draw_water(TileCanvas& t, int v, Rng& rng) {
    // Deep water (v 10-14) starts two shades darker, base 1 instead of 3.
    const bool deep = v >= 10;
    const int base = deep ? 1 : 3;
    Noise n = smooth_noise(rng, 4);
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) {
            float f = n.at(x, y);
            // Noise above 0.62 lifts a pixel one shade, below 0.25 drops it one, giving shades
            // base - 1 to base + 1.
            t.set(x, y, C(WATER, base + (f > 0.62f ? 1 : 0) - (f < 0.25f ? 1 : 0)));
        }
    // Wave crests: little arcs, shifted per variant like frames of an animation.
    int waves = deep ? 3 : 5;
    for (int i = 0; i < waves; ++i) {
        // Shifting x by 2v steps crests across variants like animation frames; & 15 wraps any
        // crest running off the right edge back to the left.
        int x = (rng.range(0, 15) + v * 2) & 15, y = rng.range(1, 14);
        t.set(x, y, C(WATER, base + 2));
        t.set((x + 1) & 15, y - 1, C(WATER, base + 4));
        t.set((x + 2) & 15, y - 1, C(WATER, base + 4));
        t.set((x + 3) & 15, y, C(WATER, base + 2));
        t.set((x + 1) & 15, y, C(WATER, base - 1));
        t.set((x + 2) & 15, y, C(WATER, base - 1));
    }
    for (int i = 0; i < 3; ++i) t.set(rng.range(0, 15), rng.range(0, 15), C(ICE, 7));  // glints
    // Variants 12-14 add a lily pad, its notch cut in the base water shade; 14 adds a flower.
    if (v >= 12) {  // lily pad with a notch
        float cx = rng.range(5, 10) + 0.5f, cy = rng.range(5, 10) + 0.5f;
        shaded_ellipse(t, cx, cy, 4.0f, 3.0f, GRASS, 4);
        t.line(static_cast<int>(cx), static_cast<int>(cy), static_cast<int>(cx) + 3, static_cast<int>(cy) - 2, C(WATER, base));
        if (v == 14) {
            t.set(static_cast<int>(cx) - 1, static_cast<int>(cy), C(PINK, 7));
            t.set(static_cast<int>(cx) - 2, static_cast<int>(cy), C(PINK, 5));
            t.set(static_cast<int>(cx) - 1, static_cast<int>(cy) - 1, C(PINK, 6));
        }
    }
}

}  // namespace make_datafile
