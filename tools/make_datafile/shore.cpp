// Tiles 255-269: shore (opaque).

#include <cstdlib>

#include "tools/make_datafile/families.h"
#include "tools/make_datafile/transition.h"

namespace make_datafile {

void draw_shore(TileCanvas& t, int v, Rng& rng) {
    TileCanvas sand, water;
    // Drawing this tile uses the shared rng, so it shifts every draw that follows.
    draw_sand(sand, 12, rng);  // flat sand: no ripples
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) {
            uint8_t c = sand.get(x, y);
            // Drop the footprints of the flat-sand variant: keep only sand tones.
            if (c == C(SAND, 2) || c == C(SAND, 3)) c = C(SAND, 4);
            sand.set(x, y, c);
        }
    // v % 10 keeps to water variants 0-9, below the deep ones that start at 10.
    draw_water(water, v % 10, rng);
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) t.set(x, y, transition_inner(v, x, y) ? sand.get(x, y) : water.get(x, y));
    // Wet sand then white foam where the two meet.
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) {
            bool in = transition_inner(v, x, y);
            // near is the smallest Manhattan distance to a pixel across the border within the 5x5
            // window, 0 if none; pixels outside the tile don't count.
            int near = 0;
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx) {
                    int nx = x + dx, ny = y + dy;
                    if (TileCanvas::inside(nx, ny) && transition_inner(v, nx, ny) != in) {
                        int d = std::abs(dx) + std::abs(dy);
                        if (near == 0 || d < near) near = d;
                    }
                }
            if (near == 0) continue;
            // Only distances 1 and 2 paint: sand gets shades 1 then 2, water gets white at 1 and a
            // random ice or water mix at 2.
            if (in && near <= 2) t.set(x, y, C(SAND, near == 1 ? 1 : 2));
            if (!in && near == 1) t.set(x, y, C(SNOW, 7));
            if (!in && near == 2) t.set(x, y, rng.chance(50) ? C(ICE, 6) : C(WATER, 5));
        }
}

}  // namespace make_datafile
