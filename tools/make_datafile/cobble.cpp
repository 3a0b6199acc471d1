// Tiles 75-89: cobble (opaque).

#include <cmath>
#include <cstddef>

#include "tools/make_datafile/families.h"

namespace make_datafile {

// Rounded stones set in mortar (cell pattern), light from the top-left of each stone.
void draw_cobble(TileCanvas& t, int v, Rng& rng) {
    static const Ramp ramps[] = {COBBLE, STONE, SLATE};
    const Ramp r = ramps[v % 3];
    const int grid = v < 10 ? 3 : 2;
    Cells cells = jittered_cells(rng, grid, v < 5 ? 0.6f : 1.0f);
    const float mortar = grid == 2 ? 2.4f : (v < 5 ? 1.6f : 2.0f);
    const bool mossy = v % 5 == 4;
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) {
            CellHit h = nearest_cell(cells, x + 0.5f, y + 0.5f);
            float gap = std::sqrt(h.d2) - std::sqrt(h.d1);
            if (gap < mortar * 0.5f) {
                t.set(x, y, mossy && rng.chance(60) ? C(MOSS, 2) : C(r, 0));
                continue;
            }
            int s = 3 + cells.shade[static_cast<size_t>(h.nearest)] % 3 - 1;
            if (gap < mortar) s += (h.dx + h.dy < 0) ? 1 : -1;  // lit upper-left rim, shaded lower-right
            if (rng.chance(12)) s += rng.chance(50) ? 1 : -1;
            t.set(x, y, C(r, s + 1));
        }
}

}  // namespace make_datafile
