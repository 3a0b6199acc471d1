// Tiles 165-179: snow (opaque).

#include "tools/make_datafile/families.h"

namespace make_datafile {

void draw_snow(TileCanvas& t, int v, Rng& rng) {
    ground(t, rng, SNOW, 5, 4, 12);
    sprinkle(t, rng, 6, C(SNOW, 7));  // sparkle
    sprinkle(t, rng, 5, C(SNOW, 3));
    if (v >= 5 && v < 10) {  // footprints
        int dir = v % 2;
        for (int i = 0; i < 3; ++i) {
            // Odd v walks across: x 2, 7, 12 with y alternating 3 and 9; even v walks down: y 1,
            // 6, 11 with x alternating 4 and 9.
            int x = dir ? 2 + i * 5 : 4 + (i % 2) * 5, y = dir ? 3 + (i % 2) * 6 : 1 + i * 5;
            t.rect(x, y, x + 1, y + 2, C(SNOW, 2));
            t.set(x, y, C(SNOW, 1));
            t.hline(x, x + 1, y + 3, C(SNOW, 7));
        }
    }
    if (v >= 10) {  // things poking through the snow
        // v 10 shows 2 objects, v 14 shows 6; odd v grass tufts, even v pebbles.
        int n = v - 8;
        for (int i = 0; i < n; ++i) {
            int x = rng.range(1, 13), y = rng.range(1, 13);
            if (v % 2) {
                t.set(x, y, C(GRASS, 3));
                t.set(x, y + 1, C(GRASS, 1));
            } else {
                pebble(t, x, y, STONE, 3);
            }
        }
    }
    if (v < 5) {  // drifts: soft shadowed ridges
        int y0 = 3 + v * 2;
        for (int x = 0; x < kTile; ++x) {
            // The offset runs 0,0,1,1,1,1,0,0 over each 8 columns; 8 divides 16, so the ridge
            // meets its neighbours at tile edges.
            int y = y0 + ((x + v) % 8 < 4 ? (x + v) % 4 : 3 - (x + v) % 4) / 2;
            t.set(x, y, C(SNOW, 3));
            t.set(x, y - 1, C(SNOW, 7));
        }
    }
}

}  // namespace make_datafile
