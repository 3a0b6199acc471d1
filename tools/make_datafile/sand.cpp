// Tiles 30-44: sand (opaque).

#include "tools/make_datafile/families.h"

namespace make_datafile {

void draw_sand(TileCanvas& t, int v, Rng& rng) {
    ground(t, rng, SAND, 4, 2, 20);
    // Wind ripples: wavy bands whose shape repeats every 16 pixels so tiles join up.
    static const int wave[16] = {0, 0, 1, 1, 2, 2, 2, 1, 1, 0, 0, -1, -1, -2, -2, -1};
    // Ripples repeat every 4 to 6 rows; phase = v shifts both the wave lookup and the bands so
    // each variant differs.
    int spacing = 4 + (v % 3), phase = v;
    // Variants 12-14 stay flat for the footprints, and the shore draws variant 12 for that reason.
    if (v < 12) {
        for (int x = 0; x < kTile; ++x)
            for (int y = 0; y < kTile; ++y) {
                // The double modulo keeps k in 0..spacing-1 when the sum is negative: v 0, y 0,
                // wave -2 gives ((-2 % 4) + 4) % 4 = 2.
                int k = ((y + wave[(x + phase) & 15] + phase) % spacing + spacing) % spacing;
                if (k == 0) t.set(x, y, C(SAND, 2));
                else if (k == 1) t.set(x, y, C(SAND, 6));
            }
    }
    sprinkle(t, rng, 6, C(SAND, 1));
    if (v % 4 == 1) {  // a shell
        int x = rng.range(2, 12), y = rng.range(2, 12);
        t.rect(x, y, x + 2, y + 1, C(PINK, 6));
        t.set(x + 1, y + 1, C(PINK, 4));
        t.hline(x, x + 2, y + 2, C(SAND, 1));
    }
    if (v % 4 == 3) pebble(t, rng.range(1, 12), rng.range(1, 12), COBBLE, 4);
    if (v >= 12) {  // footprints across flat sand
        for (int i = 0; i < 3; ++i) {
            int x = 3 + (i % 2) * 6 + (v - 12), y = 1 + i * 5;
            t.rect(x, y, x + 1, y + 2, C(SAND, 2));
            t.set(x, y + 3, C(SAND, 3));
        }
    }
}

}  // namespace make_datafile
