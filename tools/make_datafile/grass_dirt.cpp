// Tiles 240-254: grass-dirt edge (opaque).

#include "tools/make_datafile/families.h"
#include "tools/make_datafile/transition.h"

namespace make_datafile {

void draw_grass_dirt(TileCanvas& t, int v, Rng& rng) {
    TileCanvas grass, dirt;
    draw_grass(grass, 1 + v % 3, rng);
    draw_dirt(dirt, 1 + v % 4, rng);
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) t.set(x, y, transition_inner(v, x, y) ? grass.get(x, y) : dirt.get(x, y));
    // Grass lip: a dark rim on the grass side and a shadow on the dirt below it.
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) {
            bool in = transition_inner(v, x, y);
            auto other = [&](int dx, int dy) {
                int nx = x + dx, ny = y + dy;
                if (!TileCanvas::inside(nx, ny)) return false;
                return transition_inner(v, nx, ny) != in;
            };
            bool edge = other(1, 0) || other(-1, 0) || other(0, 1) || other(0, -1);
            if (!edge) continue;
            t.set(x, y, in ? C(GRASS, 1) : C(DIRT, 1));
            if (in && rng.chance(35)) t.set(x, y, C(GRASS, 5));  // a few blades over the lip
        }
}

}  // namespace make_datafile
