// Tiles 135-149: lava (opaque).

#include <cmath>
#include <cstddef>

#include "tools/make_datafile/families.h"

namespace make_datafile {

// Fills an opaque lava tile. Variants 10 and up blend two wrapping noise layers into seven shade
// bands and add two bubbles. Lower variants split the tile into 2 to 4 jittered cells per side,
// with glowing seams between cells and dark crust inside them.
void draw_lava(TileCanvas& t, int v, Rng& rng) {
    if (v >= 10) {  // open molten lava: bright flowing bands
        Noise n = smooth_noise(rng, 4);
        Noise m = smooth_noise(rng, 2);
        for (int y = 0; y < kTile; ++y)
            for (int x = 0; x < kTile; ++x) {
                float f = n.at(x, y) * 0.7f + m.at(x + v, y) * 0.3f;
                // The band limits map blended noise to a shade: f 0.45 lies between 0.42 and 0.52
                // and gets shade 3.
                int s = f < 0.3f ? 1 : f < 0.42f ? 2 : f < 0.52f ? 3 : f < 0.6f ? 4 : f < 0.7f ? 5 : f < 0.8f ? 6 : 7;
                t.set(x, y, C(LAVA, s));
            }
        for (int i = 0; i < 2; ++i) {  // bubbles
            int x = rng.range(2, 12), y = rng.range(2, 12);
            t.set(x, y, C(LAVA, 7));
            t.set(x + 1, y, C(GOLD, 7));
            t.set(x, y + 1, C(LAVA, 1));
            t.set(x + 1, y + 1, C(LAVA, 1));
        }
        return;
    }
    // Dark crust plates floating on glowing cracks.
    Cells cells = jittered_cells(rng, 2 + v % 3, 0.8f);
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) {
            CellHit h = nearest_cell(cells, x + 0.5f, y + 0.5f);
            // The gap is how much farther the second-nearest cell point is than the nearest. Near
            // 0 the pixel sits on a boundary between plates, so small gaps become the bright
            // cracks.
            float gap = std::sqrt(h.d2) - std::sqrt(h.d1);
            uint8_t c;
            if (gap < 0.7f) c = C(LAVA, 7);
            else if (gap < 1.5f) c = C(LAVA, 5);
            else if (gap < 2.3f) c = C(LAVA, 2);
            else c = (cells.shade[static_cast<size_t>(h.nearest)] + x + y) % 5 == 0 ? C(DARK, 4) : C(DARK, 2 + (v >= 5));
            if (gap >= 2.3f && rng.chance(8)) c = C(LAVA, 0);
            t.set(x, y, c);
        }
}

}  // namespace make_datafile
