// Tiles 180-194: metal (opaque).

#include "tools/make_datafile/families.h"

namespace make_datafile {

// Fills an opaque metal tile. v/3 picks one plate, four panels, tread plate, vents, or hazard
// stripes and grating. Every third variant uses the stone ramp instead of metal, and specks are
// scattered over the finished tile.
void draw_metal(TileCanvas& t, int v, Rng& rng) {
    const Ramp r = v % 3 == 2 ? STONE : METAL;
    // A plate is a bevel around a base shade: +2 on top, +1 on the left and -2 on the bottom and
    // right. Each corner gets a rivet inset by 2, with a lit pixel and a shadow pixel below-right.
    // C clamps, so a base of 4 plus 3 stays at shade 7.
    auto plate = [&](int x0, int y0, int x1, int y1, int base) {
        t.rect(x0, y0, x1, y1, C(r, base));
        t.hline(x0, x1, y0, C(r, base + 2));
        t.vline(x0, y0, y1, C(r, base + 1));
        t.hline(x0, x1, y1, C(r, base - 2));
        t.vline(x1, y0, y1, C(r, base - 2));
        // Rivets in the corners.
        int rx[2] = {x0 + 2, x1 - 2}, ry[2] = {y0 + 2, y1 - 2};
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j) {
                t.set(rx[i], ry[j], C(r, base + 3));
                t.set(rx[i] + 1, ry[j] + 1, C(r, base - 2));
            }
    };
    const int kind = v / 3;
    switch (kind) {
    case 0:  // one big plate
        plate(0, 0, 15, 15, 3 + v % 2);
        break;
    case 1:  // four panels
        plate(0, 0, 7, 7, 3);
        plate(8, 0, 15, 7, 4);
        plate(0, 8, 7, 15, 4);
        plate(8, 8, 15, 15, 3);
        break;
    case 2:  // diamond tread plate
        t.fill(C(r, 3));
        for (int y = 0; y < kTile; ++y)
            for (int x = 0; x < kTile; ++x) {
                // The diamond pattern repeats every 4 pixels, and alternate 4-row bands shift it
                // by 2. Adding v shifts the pattern between variants.
                int cx = (x + (y / 4 % 2) * 2 + v) % 4, cy = y % 4;
                if (cy == 1 && cx == 1) t.set(x, y, C(r, 6));
                if (cy == 2 && cx == 2) t.set(x, y, C(r, 1));
            }
        break;
    case 3:  // vent slats
        plate(0, 0, 15, 15, 3);
        for (int y = 3; y < 13; y += 3) {
            t.hline(3, 12, y, C(DARK, 1));
            t.hline(3, 12, y + 1, C(r, 5 + v % 2));
        }
        break;
    default:  // hazard stripes or grating
        // Within this case, v 12 and 13 get diagonal stripes 4 pixels wide, and other variants get
        // a plate with a 4 by 4 grid of holes.
        if (v % 3 == 0 || v == 13) {
            for (int y = 0; y < kTile; ++y)
                for (int x = 0; x < kTile; ++x)
                    t.set(x, y, ((x + y + v) / 4) % 2 ? C(GOLD, 5) : C(DARK, 2));
            t.hline(0, 15, 0, C(METAL, 6));
            t.hline(0, 15, 15, C(METAL, 1));
        } else {
            plate(0, 0, 15, 15, 3);
            for (int y = 3; y < 13; y += 3)
                for (int x = 3; x < 13; x += 3) {
                    t.rect(x, y, x + 1, y + 1, C(DARK, 0));
                    t.set(x, y, C(DARK, 2));
                }
        }
        break;
    }
    // The specks are added last, so they lie over every pattern.
    sprinkle(t, rng, 3 + v % 3, C(r, 2));
}

}  // namespace make_datafile
