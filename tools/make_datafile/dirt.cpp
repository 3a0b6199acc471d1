// Tiles 15-29: dirt (opaque).

#include "tools/make_datafile/families.h"

namespace make_datafile {

// base alternates between 3 and 4 with the variant's parity.
void draw_dirt(TileCanvas& t, int v, Rng& rng) {
    const int base = 3 + (v % 2);
    ground(t, rng, DIRT, base, 4, 25);
    // Tilled variants return early, so they never get the pebbles, specks or crack below.
    if (v >= 10) {  // tilled field: furrows with a lit ridge
        int phase = v % 4;
        for (int y = 0; y < kTile; ++y) {
            // k repeats every four rows: k==0 is the dark furrow and k==1 the lit ridge.
            int k = (y + phase) % 4;
            for (int x = 0; x < kTile; ++x) {
                if (k == 0) t.set(x, y, C(DIRT, base - 2));
                if (k == 1 && rng.chance(70)) t.set(x, y, C(DIRT, base + 2));
            }
        }
        if (v >= 13) {  // seedlings in the rows
            for (int i = 0; i < 5; ++i) {
                // (5 - phase) is congruent to (1 - phase) mod 4, so every seedling row satisfies
                // k==1 and sits on a ridge. &15 keeps the row within 0..15.
                int x = rng.range(1, 14), y = ((rng.range(0, 3) * 4 + 5 - phase) & 15);
                t.set(x, y, C(GRASS, 6));
                t.set(x, y + 1, C(GRASS, 4));
            }
        }
        return;
    }
    sprinkle(t, rng, 10, C(DIRT, base - 2));
    sprinkle(t, rng, 8, C(DIRT, base + 2));
    int pebbles = (v % 5) + 1;
    for (int i = 0; i < pebbles; ++i) pebble(t, rng.range(0, 13), rng.range(0, 12), v % 2 ? COBBLE : STONE, 3);
    // Only v 5-9 reach this line, because tilled variants returned earlier.
    if (v >= 5) crack(t, rng, rng.range(2, 12), rng.range(0, 4), 9, C(DIRT, 0), 0);
}

}  // namespace make_datafile
