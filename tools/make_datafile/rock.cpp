// Tiles 345-359: rock (sprite on a transparent background).

#include "tools/make_datafile/families.h"

namespace make_datafile {

void draw_rock(TileCanvas& t, int v, Rng& rng) {
    static const Ramp ramps[] = {STONE, COBBLE, SLATE, SAND, STONE};
    const Ramp r = ramps[v % 5];
    // Pile of 3 + v % 3 pebbles: 4 for v 10, 5 for v 11, 3 for v 12.
    if (v >= 10 && v < 13) {  // pile of small rocks
        for (int i = 0; i < 3 + v % 3; ++i) {
            float cx = 3.5f + rng.range(0, 9), cy = 9.0f + rng.range(0, 4);
            shaded_ellipse(t, cx, cy, 2.8f, 2.2f, r, 3);
        }
    } else if (v >= 13) {  // crystal cluster
        Ramp gem = v == 13 ? TEAL : PURPLE;
        t.ellipse(8.0f, 13.5f, 6.0f, 2.5f, C(STONE, 3));
        int xs[3] = {5, 8, 11}, hs[3] = {7, 11, 6};
        for (int i = 0; i < 3; ++i) {
            // Crystal i spans rows 13 - hs[i] to 12, so all three stand on one row above the base
            // ellipse.
            for (int y = 0; y < hs[i]; ++y) {  // pointed tip, then a 3-pixel shaft
                int half = y == 0 ? 0 : 1;
                for (int x = xs[i] - half; x <= xs[i] + half; ++x)
                    t.set(x, 13 - hs[i] + y, C(gem, x < xs[i] ? 6 : x == xs[i] ? 5 : 3));
            }
        }
    } else {
        // v 5 gives rx 5.6 and ry 5.6; cy = 15.5 - ry rests every boulder's bottom on the tile's
        // lower edge.
        float rx = 4.8f + (v % 4) * 0.8f, ry = 3.8f + (v % 3) * 0.9f;
        float cx = 8.0f, cy = 15.5f - ry;
        shaded_ellipse(t, cx, cy, rx, ry, r, 3);
        sprinkle(t, rng, 6, C(r, 2));  // grain
        sprinkle(t, rng, 3, C(r, 5));
        // Roughen the silhouette.
        for (int i = 0; i < 8; ++i) {
            int x = rng.range(0, 15), y = rng.range(0, 15);
            // Cuts only edge pixels, those with an empty neighbour above, left or right; below is
            // never tested, so the base stays flat.
            if (t.solid(x, y) && (!t.solid(x, y - 1) || !t.solid(x - 1, y) || !t.solid(x + 1, y))) t.set(x, y, kTransparent);
        }
        crack(t, rng, static_cast<int>(cx) + rng.range(-2, 2), static_cast<int>(cy - ry + 2), 3, C(r, 1), 0);
        if (v >= 5 && v < 10) {  // moss cap or ore
            // Odd v (5, 7, 9) gets moss on the top two solid rows of each column, where the pixel
            // two rows up is empty; even v (6, 8) gets gold ore.
            if (v % 2) {
                for (int y = 0; y < kTile; ++y)
                    for (int x = 0; x < kTile; ++x)
                        if (t.solid(x, y) && !t.solid(x, y - 2)) t.set(x, y, C(MOSS, 4 + (x % 3 == 0)));
            } else {
                for (int i = 0; i < 4; ++i) {
                    int x = rng.range(4, 11), y = rng.range(9, 13);
                    if (t.solid(x, y)) t.set(x, y, C(GOLD, 6));
                }
            }
        }
    }
    t.outline();
}

}  // namespace make_datafile
