// Tiles 0-14: grass (opaque).

#include "tools/make_datafile/families.h"

namespace make_datafile {

void draw_grass(TileCanvas& t, int v, Rng& rng) {
    const int base = v >= 10 ? 2 : 3 + (v % 3 == 2 ? 1 : 0);
    ground(t, rng, GRASS, base, 4, 18);
    // Blades: a bright tip over a darker root, the classic top-down grass look.
    int blades = 6 + (v % 5) * 2 + (v >= 10 ? 6 : 0);
    for (int i = 0; i < blades; ++i) {
        int x = rng.range(0, 15), y = rng.range(1, 14);
        t.set(x, y, C(GRASS, base + 3));
        t.set(x, y + 1, C(GRASS, base + 2));
        t.set(x + (rng.chance(50) ? 1 : -1), y + 1, C(GRASS, base + 1));
        t.set(x, y + 2, C(GRASS, base - 2));
    }
    if (v % 5 == 3) {  // a few tiny flowers in the lawn
        static const Ramp petals[] = {GOLD, CREAM, PINK, SAPPHIRE};
        int n = rng.range(2, 4);
        for (int i = 0; i < n; ++i) {
            int x = rng.range(1, 14), y = rng.range(1, 14);
            Ramp p = petals[(v / 5 + i) % 4];
            t.set(x, y, C(p, 6));
            t.set(x + 1, y, C(p, 4));
            t.set(x, y + 1, C(p, 3));
        }
    }
    if (v % 5 == 4) {  // pebbles
        for (int i = 0; i < 2; ++i) pebble(t, rng.range(1, 13), rng.range(1, 12), STONE, 4);
    }
}

}  // namespace make_datafile
