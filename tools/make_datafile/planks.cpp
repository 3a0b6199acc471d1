// Tiles 105-119: planks (opaque).

#include "tools/make_datafile/families.h"

namespace make_datafile {

// Fills an opaque tile with planks 4 or 5 pixels wide, running horizontally for v below 8 and
// vertically otherwise. Each plank gets a base shade, dark edges, one staggered butt joint with a
// nail either side, grain streaks and random darkening. Some variants also get a knot.
void draw_planks(TileCanvas& t, int v, Rng& rng) {
    const bool vertical = v >= 8;
    const int width = (v % 4 < 2) ? 4 : 5;
    const Ramp r = (v % 4 == 3) ? COPPER : WOOD;
    for (int a = 0; a < kTile; ++a) {           // across the planks
        int plank = a / width, la = a % width;
        // The joint moves between planks and variants and stays within 2..13: plank 1 of v 0 puts
        // its joint at 9.
        int seam_at = (plank * 7 + v * 3) % 12 + 2;  // staggered butt joints
        // A multiplicative hash of the plank number keeps its top bits, which gives each plank a
        // base shade of 3 or 4.
        int s0 = 3 + static_cast<int>(((plank + 1) * 2654435761u + static_cast<uint32_t>(v)) >> 30) % 2;
        for (int b = 0; b < kTile; ++b) {       // along the planks
            int x = vertical ? a : b, y = vertical ? b : a;
            int s = s0;
            if (la == 0) s += 1;
            // The last pixel across each plank is the dark gap between boards.
            if (la == width - 1) { t.set(x, y, C(r, 0)); continue; }
            if (b == seam_at) { t.set(x, y, C(r, 0)); continue; }
            if ((b + a * 3 + plank) % 7 == 0 && la > 0) s -= 1;  // grain streaks
            if (rng.chance(8)) s -= 1;
            t.set(x, y, C(r, s));
        }
        // Nails either side of each joint.
        if (la == width / 2) {
            // The nails sit 2 pixels either side of the joint, wrapped into the tile: a joint at
            // 14 puts them at 0 and 12.
            int b1 = (seam_at + 2) & 15, b0 = (seam_at + 14) & 15;
            t.set(vertical ? a : b0, vertical ? b0 : a, C(METAL, 6));
            t.set(vertical ? a : b1, vertical ? b1 : a, C(METAL, 6));
        }
    }
    if (v % 3 == 2) {  // a knot
        int x = rng.range(2, 12), y = rng.range(2, 12);
        t.rect(x, y, x + 1, y, C(r, 1));
        t.set(x - 1, y, C(r, 2));
        t.set(x + 2, y, C(r, 2));
    }
}

}  // namespace make_datafile
