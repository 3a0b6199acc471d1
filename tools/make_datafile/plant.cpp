// Tiles 450-464: plant (sprite on a transparent background).

#include "tools/make_datafile/families.h"

namespace make_datafile {

// Draws a plant sprite chosen by v in groups of three: vines, grass and reeds, fern and crops,
// seaweed and coral, then cobweb, moss or roots. Each group has its own fixed or rng-placed
// strokes, and every variant except the cobweb is outlined at the end.
void draw_plant(TileCanvas& t, int v, Rng& rng) {
    switch (v / 3) {
    case 0: {  // hanging vines from the top edge
        // Vines start at column 1 or 2 and are spaced 3 or 4 apart, depending on whether v is odd.
        for (int x = 1 + v % 2; x < kTile; x += 3 + v % 2) {
            int len = rng.range(6, 15);
            for (int y = 0; y < len; ++y) {
                // Each vine steps one column sideways every 3 rows, so it zigzags.
                int xx = x + ((y / 3) % 2);
                t.set(xx, y, C(LEAF, 3 + (y % 3 == 0)));
                if (y % 4 == 2) t.set(xx + 1, y, C(GRASS, 5));
            }
            // v 2 hangs a pink flower just below each vine's end.
            if (v == 2) t.set(x, len, C(PINK, 6));
        }
        break;
    }
    case 1: {  // tall grass / reeds with cattails
        for (int i = 0; i < 6; ++i) {
            int x = 1 + i * 2 + rng.range(0, 1);
            int top = rng.range(2, 7);
            Ramp r = v == 3 ? GRASS : OLIVE;
            // Odd blades lean one pixel right in their top 3 rows, which are also lighter.
            for (int y = top; y < 16; ++y) t.set(x + (y < top + 3 && i % 2 ? 1 : 0), y, C(r, y < top + 3 ? 5 : 3));
            if (v == 4 && i % 2 == 0) t.rect(x, top, x, top + 2, C(COPPER, 2));
            if (v == 5 && i % 2 == 1) t.set(x, top - 1, C(GOLD, 6));
        }
        break;
    }
    case 2: {  // ferns / wheat / corn
        if (v == 6) {  // fern
            for (int d = 0; d < 7; ++d) {
                t.set(8, 15 - d * 2, C(PIPE, 3));
                t.set(8, 14 - d * 2, C(PIPE, 3));
                // Frond width shrinks going up the stem: d 0 is 6 wide, d 4 is 3 wide.
                int w = 6 - d * 3 / 4;
                for (int k = 1; k <= w; ++k) {
                    // Leaflets rise one row for every 3 pixels out from the stem, so the fronds
                    // tilt upward.
                    t.set(8 - k, 14 - d * 2 - k / 3, C(PIPE, 4 + (k % 2)));
                    t.set(8 + k, 14 - d * 2 - k / 3, C(PIPE, 3 + (k % 2)));
                }
            }
        } else {  // wheat (v==7) or seedling rows (v==8)
            for (int i = 0; i < 4; ++i) {
                int x = 2 + i * 4;
                Ramp stalk = v == 7 ? GOLD : LIME;
                t.vline(x, 6, 15, C(stalk, 3));
                if (v == 7) {
                    for (int y = 2; y < 7; ++y) { t.set(x - 1, y, C(GOLD, 6)); t.set(x + 1, y, C(GOLD, 4)); }
                    t.vline(x, 1, 6, C(GOLD, 5));
                } else {
                    t.set(x - 1, 8, C(LIME, 5)); t.set(x - 2, 7, C(LIME, 6));
                    t.set(x + 1, 10, C(LIME, 4)); t.set(x + 2, 9, C(LIME, 5));
                }
            }
        }
        break;
    }
    case 3: {  // seaweed / coral / lily
        if (v == 9 || v == 10) {
            Ramp r = v == 9 ? TEAL : PIPE;
            for (int i = 0; i < 3; ++i) {
                int x = 3 + i * 4;
                // Strands sway one pixel every 2 rows, and the middle strand starts 3 rows lower
                // than the other two.
                for (int y = 3 + i % 2 * 3; y < 16; ++y) t.set(x + ((y / 2) % 2), y, C(r, 3 + (y % 2) * 2));
            }
        } else {  // coral
            t.rect(7, 8, 8, 15, C(PINK, 4));
            t.line(7, 10, 3, 5, C(PINK, 5));
            t.line(8, 9, 12, 3, C(PINK, 5));
            t.line(4, 6, 4, 2, C(PINK, 6));
            t.line(11, 4, 13, 2, C(PINK, 4));
            t.line(8, 8, 8, 2, C(PINK, 5));
        }
        break;
    }
    default: {  // cobweb / hanging moss / roots
        if (v == 12) {  // cobweb in the top-left corner
            // The web has solid top and left edges plus a diagonal thread from the corner.
            for (int i = 0; i < 16; ++i) {
                t.set(i, 0, Grey(13));
                t.set(0, i, Grey(13));
                if (i < 14) t.set(i, i, Grey(12));
            }
            for (int k = 4; k < 16; k += 4) {
                // Spokes run from points on each edge to the diagonal, meeting it at three
                // quarters of k.
                t.line(k, 0, k * 3 / 4, k * 3 / 4, Grey(10));
                t.line(0, k, k * 3 / 4, k * 3 / 4, Grey(10));
            }
            // Returning here skips the outline at the end of the function.
            return;  // a web has no outline
        }
        if (v == 13) {  // hanging moss
            for (int x = 0; x < kTile; ++x) {
                // The moss length changes by column but is the same on every run, ranging over
                // 2..8 (column 0 hangs to row 5).
                int len = 2 + (x * 5 + 3) % 7;
                t.vline(x, 0, len, C(MOSS, 3 + x % 2));
            }
        } else {  // roots coming down from above
            t.line(4, 0, 6, 8, C(DIRT, 3));
            t.line(6, 8, 5, 13, C(DIRT, 3));
            t.line(10, 0, 9, 6, C(DIRT, 4));
            t.line(9, 6, 12, 11, C(DIRT, 3));
            t.line(7, 0, 8, 4, C(DIRT, 2));
        }
        break;
    }
    }
    t.outline();
}

}  // namespace make_datafile
