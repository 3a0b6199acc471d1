// Tiles 120-134: roof (opaque).

#include "tools/make_datafile/families.h"

namespace make_datafile {

void draw_roof(TileCanvas& t, int v, Rng& rng) {
    const Ramp r = v < 8 ? ROOF : (v < 12 ? SLATE : MOSS);
    // One rounded shingle, 8x4: shaded under the row above, lit in the middle, a dark curved
    // lower edge. Rows are offset by half a shingle.
    static const char* kWide[4] = {"13344331", "13455431", "02456542", "10233210"};
    static const char* kNarrow[4] = {"1341", "1451", "0350", "1221"};
    const bool narrow = v % 2 == 1;
    const int w = narrow ? 4 : 8, h = 4;
    for (int y = 0; y < kTile; ++y) {
        int row = y / h, ly = y % h;
        int offset = (row % 2) * (w / 2);
        for (int x = 0; x < kTile; ++x) {
            int lx = (x + offset) % w;
            int s = (narrow ? kNarrow : kWide)[ly][lx] - '0' + (v % 4 == 2 ? 1 : 0);
            if (rng.chance(6)) s -= 1;
            t.set(x, y, C(r, s));
        }
    }
    if (v % 4 == 3) {  // ridge cap along the top
        t.rect(0, 0, 15, 2, C(r, 3));
        t.hline(0, 15, 0, C(r, 6));
        t.hline(0, 15, 2, C(r, 0));
        for (int x = (v & 4) ? 0 : 2; x < kTile; x += 4) t.set(x, 1, C(r, 1));
    }
    if (v % 5 == 4 && v != 14) {  // a cracked shingle
        int x = rng.range(2, 12), y = rng.range(1, 3) * 4 + 1;
        t.line(x, y, x + 1, y + 1, C(DARK, 1));
    }
    if (v == 14) sprinkle(t, rng, 10, C(LIME, 3));  // overgrown old roof
}

}  // namespace make_datafile
