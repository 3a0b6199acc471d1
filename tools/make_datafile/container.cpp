// Tiles 420-434: container (sprite on a transparent background).

#include "tools/make_datafile/families.h"

namespace make_datafile {

// Variant ranges: 0-4 chests, 5-8 barrels, 9-11 pots, 12-13 sacks, 14 and above a bucket.
void draw_container(TileCanvas& t, int v, Rng& rng) {
    if (v < 5) {  // chests: wood, iron-banded, open with gold, royal, small
        const Ramp body = v == 3 ? PURPLE : WOOD;
        const Ramp band = v == 1 ? METAL : GOLD;
        // The small chest (v 4) starts its lid at row 7 instead of 4, and every chest part below
        // is placed relative to top.
        const int top = v == 4 ? 7 : 4;
        t.rect(2, top + 3, 13, 14, C(body, 3));
        // The open chest draws its lid above top and fills the gap at top+2..top+3 with coins in
        // place of the closed lid.
        if (v == 2) {  // open lid tilted back, coins inside
            t.rect(2, top - 2, 13, top + 1, C(body, 2));
            t.hline(2, 13, top - 2, C(body, 4));
            t.rect(3, top + 2, 12, top + 3, C(GOLD, 6));
            t.set(5, top + 1, C(GOLD, 7));
            t.set(9, top + 1, C(GOLD, 5));
        } else {
            t.rect(2, top, 13, top + 3, C(body, 4));
            t.hline(3, 12, top, C(body, 6));
        }
        t.hline(2, 13, top + 4, C(band, 4));
        t.vline(4, top, 14, C(band, 5));
        t.vline(11, top, 14, C(band, 3));
        t.rect(7, top + 3, 8, top + 6, C(band, 6));  // lock
        t.set(7, top + 5, C(DARK, 0));
        t.hline(2, 13, 14, C(body, 1));
    } else if (v < 9) {  // barrels
        const Ramp staves = v == 7 ? COPPER : WOOD;
        for (int y = 2; y < 16; ++y) {
            // Rows 5-12 are one pixel wider on each side to give the barrel its bulge.
            int bulge = (y > 4 && y < 13) ? 1 : 0;
            for (int x = 3 - bulge; x <= 12 + bulge; ++x) {
                // Every third column, counted from x=3, is a dark seam at shade 2. Other columns
                // use shade 4, with +1 left of x=6 and -1 right of x=9. Example: x=4 gives 5, x=5
                // gives 2, x=10 gives 3.
                int s = (x - 3) % 3 == 2 ? 2 : 4 - (x > 9) + (x < 6);
                t.set(x, y, C(staves, s));
            }
        }
        for (int y : {4, 11}) t.hline(2, 13, y, C(METAL, 3));
        t.ellipse(8.0f, 2.5f, 5.0f, 1.6f, v == 8 ? C(WATER, 4) : C(staves, 5));  // lid or water
        if (v == 6) t.set(8, 7, C(RED, 5));  // painted mark
    } else if (v < 12) {  // clay pots and vases
        static const Ramp clays[] = {ROOF, COPPER, SAPPHIRE};
        // v is 9..11 here, so the index is 0..2.
        Ramp c = clays[v - 9];
        shaded_ellipse(t, 8.0f, 10.0f, 5.0f, 5.0f, c, 4);
        t.rect(6, 3, 9, 5, C(c, 4));
        t.hline(5, 10, 3, C(c, 6));
        if (v == 11) t.hline(4, 11, 10, C(CREAM, 6));  // glaze band
    } else if (v < 14) {  // sacks
        Ramp c = v == 12 ? CREAM : SAND;
        shaded_ellipse(t, 8.0f, 10.5f, 5.5f, 5.0f, c, 3);
        t.rect(6, 3, 9, 5, C(c, 4));
        t.hline(6, 9, 5, C(WOOD, 2));  // tie
        t.set(5, 3, C(c, 5));
        t.set(10, 3, C(c, 5));
        if (v == 13) { t.set(7, 10, C(DARK, 3)); t.set(9, 10, C(DARK, 3)); t.set(8, 12, C(DARK, 3)); }
    } else {  // bucket
        // Row width grows toward the bottom: y=6 spans 4..11 and y=14 spans 3..12. Rows with
        // y%3==0 use the darker shade.
        for (int y = 6; y < 15; ++y) t.hline(4 + (15 - y) / 5 - 1, 11 - (15 - y) / 5 + 1, y, C(WOOD, y % 3 ? 4 : 2));
        t.hline(3, 12, 6, C(METAL, 5));
        t.ellipse(8.0f, 6.5f, 4.0f, 1.0f, C(WATER, 4));
        t.line(3, 6, 8, 1, C(METAL, 3));
        t.line(12, 6, 8, 1, C(METAL, 3));
    }
    // Runs before outline so the specks can land only on body pixels, not on the rim.
    sprinkle(t, rng, 2, C(DARK, 3));
    t.outline();
}

}  // namespace make_datafile
