// Tiles 150-164: ice (opaque).

#include "tools/make_datafile/families.h"

namespace make_datafile {

void draw_ice(TileCanvas& t, int v, Rng& rng) {
    // The ground fills every pixel with smooth ICE shades before the sheen is drawn.
    ground(t, rng, ICE, 4, 2, 10);
    // Diagonal sheen streaks.
    int offset = (v * 5) % 16;
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) {
            // Stripes follow lines of constant x+y with period 16. Each variant shifts them by
            // (v*5)%16.
            int d = (x + y + offset) % 16;
            if (d == 0 || d == 1) t.set(x, y, C(ICE, 6));
            if (d == 2 && (x % 3)) t.set(x, y, C(ICE, 7));
        }
    if (v % 5 >= 2) {
        // The crack length is 6 + (v%5)*2, so 10..14 for the variants that get one.
        crack(t, rng, rng.range(2, 13), rng.range(0, 5), 6 + v % 5 * 2, C(ICE, 2), 0);
        sprinkle(t, rng, 3, C(SNOW, 7));
    }
    // v 10-14 get the bevel frame and v 5-9 get the bubble, so no tile has both.
    if (v >= 10) {  // ice block with bevelled edges
        t.hline(0, 15, 0, C(SNOW, 7));
        t.vline(0, 0, 15, C(SNOW, 6));
        t.hline(1, 15, 15, C(ICE, 1));
        t.vline(15, 1, 15, C(ICE, 2));
    }
    if (v >= 5 && v < 10) {  // a frozen bubble
        int x = rng.range(3, 11), y = rng.range(3, 11);
        t.disc(x + 0.5f, y + 0.5f, 1.6f, C(ICE, 2));
        t.set(x - 1, y - 1, C(SNOW, 7));
    }
}

}  // namespace make_datafile
