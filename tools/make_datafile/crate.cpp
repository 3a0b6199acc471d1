// Tiles 195-209: crate (opaque).

#include "tools/make_datafile/families.h"

namespace make_datafile {

// The slat loop writes every pixel, so the tile is opaque before the frame and decorations are
// drawn over it.
void draw_crate(TileCanvas& t, int v, Rng& rng) {
    const bool metal = v >= 12;
    static const Ramp woods[] = {WOOD, COPPER, OLIVE};
    const Ramp r = metal ? METAL : woods[v % 3];
    // Slats across the crate.
    const bool vertical = (v / 3) % 2 == 1;
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) {
            // a is the coordinate across the slats. Every fourth line (a%4==3) is a dark seam, and
            // slats alternate between shades 3 and 4. Example: a=5 gives shade 4.
            int a = vertical ? x : y;
            int s = (a % 4 == 3) ? 1 : 3 + ((a / 4) % 2);
            if (rng.chance(7)) s -= 1;
            t.set(x, y, C(r, s));
        }
    // Frame: light top-left, dark bottom-right.
    t.rect(0, 0, 15, 1, C(r, 5));
    t.rect(0, 0, 1, 15, C(r, 5));
    // The dark rows and columns are drawn after the light ones, so the bottom-right corners take
    // the shadow colours.
    t.rect(0, 14, 15, 15, C(r, 2));
    t.rect(14, 0, 15, 15, C(r, 2));
    t.hline(0, 15, 0, C(r, 6));
    t.hline(0, 15, 15, C(DARK, 1));
    t.vline(15, 0, 15, C(DARK, 1));
    // brace 0 draws one diagonal, 2 draws crossed diagonals, 1 draws a painted mark and 3 draws
    // corner brackets.
    const int brace = v % 4;
    if (brace == 0 || brace == 2) {  // diagonal brace(s)
        for (int i = 2; i < 14; ++i) {
            t.set(i, i, C(r, 5));
            t.set(i + 1, i, C(r, 4));
            t.set(i, i + 1, C(r, 1));
            if (brace == 2) {
                t.set(15 - i, i, C(r, 5));
                t.set(14 - i, i, C(r, 4));
            }
        }
    } else if (brace == 1) {  // a painted mark
        static const Ramp paint[] = {RED, SAPPHIRE, CREAM, GOLD};
        // brace 1 occurs for v = 1, 5, 9, 13, so v/4 is 0..3 and each paint colour is used once.
        Ramp p = paint[(v / 4) % 4];
        t.rect(6, 5, 9, 10, C(p, 4));
        t.rect(5, 6, 10, 9, C(p, 4));
        t.rect(7, 6, 8, 9, C(p, 6));
    } else {  // metal corner brackets
        for (int c = 0; c < 4; ++c) {
            // Bit 0 of c selects the right column and bit 1 selects the bottom row, so c 0..3
            // covers all four corners.
            int x0 = (c & 1) ? 12 : 0, y0 = (c & 2) ? 12 : 0;
            t.rect(x0, y0, x0 + 3, y0 + 3, C(METAL, 4));
            t.set(x0 + 1, y0 + 1, C(METAL, 7));
            t.set(x0 + ((c & 1) ? 3 : 0), y0 + ((c & 2) ? 3 : 0), C(METAL, 2));
        }
    }
}

}  // namespace make_datafile
