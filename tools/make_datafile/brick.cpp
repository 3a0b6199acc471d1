// Tiles 90-104: brick (opaque).

#include "tools/make_datafile/families.h"

namespace make_datafile {

void draw_brick(TileCanvas& t, int v, Rng& rng) {
    const bool stone = v >= 10;
    // Stone covers v from 10 up; otherwise variants with v % 5 == 2 (2 and 7) use the copper ramp.
    const Ramp r = stone ? STONE : (v % 5 == 2 ? COPPER : BRICK);
    const int bw = stone ? 8 : (v % 5 == 3 ? 4 : 8);
    const int bh = stone ? 8 : 4;
    const uint8_t mortar = stone ? C(STONE, 1) : C(COBBLE, 5);
    for (int y = 0; y < kTile; ++y) {
        int row = y / bh, ly = y % bh;
        // Odd courses shift by half a brick, giving the staggered bond.
        int offset = (row % 2) * (bw / 2);
        for (int x = 0; x < kTile; ++x) {
            int bx = (x + offset) / bw, lx = (x + offset) % bw;
            // The last line and column of each brick cell are mortar, so an 8 by 4 cell shows 7 by
            // 3 of brick.
            if (ly == bh - 1 || lx == bw - 1) {
                t.set(x, y, mortar);
                continue;
            }
            // One shade per brick, from a hash so it is stable across the row.
            uint32_t h = (static_cast<uint32_t>(row * 31 + bx * 17 + v * 7) * 2654435761u) >> 29;
            // The hash keeps its top 3 bits, so h % 3 picks shade 2, 3 or 4, one higher for stone.
            int s = 3 + static_cast<int>(h % 3) - 1 + (stone ? 1 : 0);
            if (ly == 0) s += 1;
            // Lightening the top line and darkening the line before the mortar bevels each brick.
            if (ly == bh - 2 || lx == bw - 2) s -= 1;
            if (rng.chance(10)) s += rng.chance(50) ? 1 : -1;
            t.set(x, y, C(r, s));
        }
    }
    if (v >= 5 && v < 10) {  // worn wall: a missing brick and creeping moss
        // x0 is 0 or 8, plus 4 on odd courses, minus 4.
        int row = rng.range(0, 16 / bh - 1), x0 = rng.range(0, 1) * 8 + (row % 2) * 4 - 4;
        for (int y = row * bh; y < row * bh + bh - 1; ++y)
            for (int x = x0; x < x0 + bw - 1; ++x) t.set(x, y, C(DARK, y == row * bh ? 1 : 2));
        for (int i = 0; i < 14; ++i) t.set(rng.range(0, 15), rng.range(10, 15), C(MOSS, rng.range(2, 4)));
    }
    if (v % 5 == 4) crack(t, rng, rng.range(3, 12), rng.range(0, 6), 8, C(DARK, 1), 0);
}

}  // namespace make_datafile
