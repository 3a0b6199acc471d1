// Tiles 285-299: fence (sprite on a transparent background).

#include "tools/make_datafile/families.h"

namespace make_datafile {

// Pieces meet at the tile edges. Only the end pieces stop at x=2 or x=13.
void draw_fence(TileCanvas& t, int v, Rng& rng) {
    const int style = v / 3;   // 0 rail, 1 picket, 2 iron, 3 rope, 4 bamboo
    const int piece = v % 3;   // 0 left end, 1 middle, 2 right end
    const int x_from = piece == 0 ? 2 : 0, x_to = piece == 2 ? 13 : 15;
    switch (style) {
    case 0:  // rustic rails between posts
        for (int x = x_from; x <= x_to; ++x) {
            t.set(x, 6, C(WOOD, 5)); t.set(x, 7, C(WOOD, 3));
            t.set(x, 11, C(WOOD, 5)); t.set(x, 12, C(WOOD, 3));
        }
        for (int px : {2, 12}) {
            t.rect(px, 3, px + 1, 15, C(WOOD, 4));
            t.vline(px, 3, 15, C(WOOD, 5));
            t.hline(px, px + 1, 3, C(WOOD, 6));
        }
        break;
    case 1:  // white pickets
        t.rect(x_from, 6, x_to, 6, C(CREAM, 5));
        t.rect(x_from, 11, x_to, 11, C(CREAM, 4));
        // Pickets are two pixels wide with two-pixel gaps, and the gaps stay open after outline.
        // Middle pieces put pickets at 1, 5, 9 and 13, and the right end stops at 9 because the
        // limit is x_to-1.
        for (int x = (piece == 0 ? 2 : 1); x <= x_to - 1; x += 4) {
            t.rect(x, 3, x + 1, 14, C(CREAM, 6));
            t.vline(x + 1, 3, 14, C(CREAM, 3));
            t.set(x, 2, C(CREAM, 7));
        }
        break;
    case 2:  // wrought iron with spear tips
        t.hline(x_from, x_to, 5, C(METAL, 3));
        t.hline(x_from, x_to, 13, C(METAL, 3));
        // Iron bars repeat every three columns, each with a two-pixel tip above row 3.
        for (int x = (piece == 0 ? 2 : 1); x <= x_to; x += 3) {
            t.vline(x, 3, 15, C(METAL, 2));
            t.set(x, 2, C(GOLD, 5));
            t.set(x, 1, C(GOLD, 7));
        }
        break;
    case 3:  // posts with a sagging rope
        for (int px : {3, 12}) {
            t.rect(px, 4, px + 1, 15, C(WOOD, 3));
            t.vline(px, 4, 15, C(WOOD, 5));
            t.hline(px, px + 1, 4, C(WOOD, 6));
        }
        for (int x = x_from; x <= x_to; ++x) {
            // The rope drops one row for x 5..11 and two rows for x 7..9.
            int sag = (x > 4 && x < 12) ? 1 + (x > 6 && x < 10) : 0;
            t.set(x, 6 + sag, C(CREAM, 4));
        }
        break;
    default:  // bamboo canes
        for (int x = (piece == 0 ? 2 : 0); x <= x_to - 1; x += 3) {
            // The cane height depends only on x and v, so the same variant always draws the same
            // canes.
            int top = 2 + (x * 7 + v) % 3;
            t.rect(x, top, x + 1, 15, C(LIME, 4));
            t.vline(x + 1, top, 15, C(LIME, 2));
            for (int y = top + 3; y < 16; y += 4) t.hline(x, x + 1, y, C(OLIVE, 2));
        }
        t.hline(x_from, x_to, 8, C(OLIVE, 4));
        break;
    }
    // chance(50) is consumed on every call, but range is drawn only when it succeeds.
    if (rng.chance(50)) t.set(rng.range(3, 12), 15, C(GRASS, 5));
    t.outline();
}

}  // namespace make_datafile
