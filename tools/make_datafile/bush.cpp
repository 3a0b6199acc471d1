// Tiles 315-329: bush (sprite on a transparent background).

#include "tools/make_datafile/families.h"

namespace make_datafile {

void draw_bush(TileCanvas& t, int v, Rng& rng) {
    const Ramp leaf = v >= 12 ? (v == 12 ? OLIVE : v == 13 ? LIME : MOSS) : (v % 2 ? GRASS : LEAF);
    if (v == 10 || v == 11) {  // trimmed hedge block
        t.rect(1, 4, 14, 15, C(leaf, 3));
        for (int y = 4; y < 16; ++y)
            for (int x = 1; x < 15; ++x)
                if (rng.chance(30)) t.set(x, y, C(leaf, rng.range(2, 5)));
        t.hline(1, 14, 4, C(leaf, 6));
        t.hline(1, 14, 5, C(leaf, 5));
        t.vline(14, 5, 15, C(leaf, 1));
        t.set(1, 4, kTransparent);
        t.set(14, 4, kTransparent);
        t.outline();
        return;
    }
    // A clump of overlapping leaf balls, bigger towards the base.
    int balls = 3 + v % 3;
    for (int i = 0; i < balls; ++i) {
        float r = 2.6f + rng.range(0, 10) * 0.14f;
        float cx = 3.5f + rng.range(0, 9), cy = 8.0f + rng.range(0, 4);
        shaded_ellipse(t, cx, cy, r, r * 0.9f, leaf, 3);
    }
    shaded_ellipse(t, 8.0f, 11.0f, 6.0f, 4.0f, leaf, 3);
    // Leaf texture: light flecks up top, dark flecks low.
    for (int i = 0; i < 18; ++i) {
        int x = rng.range(0, 15), y = rng.range(0, 15);
        if (t.solid(x, y)) t.set(x, y, C(leaf, y < 9 ? 6 : 1));
    }
    if (v % 4 == 1 || v % 4 == 2) {  // berries or blossoms
        Ramp b = v % 4 == 1 ? (v < 6 ? RED : SAPPHIRE) : (v < 6 ? PINK : CREAM);
        for (int i = 0; i < 5; ++i) {
            int x = rng.range(2, 13), y = rng.range(6, 13);
            if (t.solid(x, y) && t.solid(x + 1, y + 1)) {
                t.set(x, y, C(b, 6));
                t.set(x + 1, y + 1, C(b, 3));
            }
        }
    }
    // Keep the bottom row so bushes sit on the ground, but never fill the whole tile.
    t.outline();
}

}  // namespace make_datafile
