// Tiles 60-74: stone (opaque).

#include "tools/make_datafile/families.h"

namespace make_datafile {

void draw_stone(TileCanvas& t, int v, Rng& rng) {
    ground(t, rng, STONE, 3 + (v % 2), 3, 22);
    // Strata lines give natural rock its layered look.
    for (int y = rng.range(2, 5); y < kTile; y += rng.range(4, 6)) {
        int x = 0;
        while (x < kTile) {
            int len = rng.range(3, 7);
            for (int i = 0; i < len && x < kTile; ++i, ++x) {
                t.set(x, y, C(STONE, 1));
                t.set(x, y + 1, C(STONE, 5));
            }
            x += rng.range(1, 4);
        }
    }
    // Variants 5-9 get a crack from the top edge.
    if (v >= 5 && v < 10) crack(t, rng, rng.range(3, 12), 0, 14, C(DARK, 1), C(STONE, 6));
    if (v >= 10) {  // moss creeping over the rock
        Noise m = smooth_noise(rng, 4);
        // The threshold drops from 0.75 at v 10 to 0.51 at v 14, so moss spreads further each
        // variant.
        float limit = 0.75f - (v - 10) * 0.06f;
        for (int y = 0; y < kTile; ++y)
            for (int x = 0; x < kTile; ++x)
                if (m.at(x, y) > limit) t.set(x, y, C(MOSS, 3 + (m.at(x, y) > limit + 0.1f) + rng.range(0, 1)));
    }
    if (v % 5 == 4) {  // ore flecks
        // v 4, 9 and 14 get gold, teal and copper.
        Ramp ore = v < 5 ? GOLD : v < 10 ? TEAL : COPPER;
        for (int i = 0; i < 4; ++i) {
            int x = rng.range(1, 14), y = rng.range(1, 14);
            t.set(x, y, C(ore, 6));
            t.set(x + 1, y, C(ore, 4));
        }
    }
}

}  // namespace make_datafile
