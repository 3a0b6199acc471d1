// Tiles 210-224: door (opaque).

#include "tools/make_datafile/families.h"
#include "tools/make_datafile/wall.h"

namespace make_datafile {

// The wall is painted first, so every pixel outside the frame shows wall.
void draw_door(TileCanvas& t, int v, Rng& rng) {
    wall_background(t, v, rng);
    const bool arched = v % 2 == 1;
    const int x0 = 3, x1 = 12, y0 = 2;
    // v 0..14 gives styles 0..4, three variants each.
    const int style = v / 3;  // 0 wood, 1 dark wood + studs, 2 metal, 3 open doorway, 4 portcullis
    // Door frame
    t.rect(x0 - 1, y0 - 1, x1 + 1, 15, C(DARK, 1));
    // In the arch rows the open width grows from the centre pair of columns 7 and 8. Row y0 spans
    // 6..9, row y0+1 spans 4..11, and row y0+2 spans 2..13 but is clipped to x0..x1.
    auto in_door = [&](int x, int y) {
        if (x < x0 || x > x1 || y < y0) return false;
        if (arched && y < y0 + 3) {
            int dx = x < 8 ? 7 - x : x - 8;  // 0 at centre
            return dx < 2 + (y - y0) * 2;
        }
        return true;
    };
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) {
            if (!in_door(x, y)) {
                if (arched && y < y0 + 3 && x >= x0 - 1 && x <= x1 + 1 && !in_door(x, y) && in_door(x, y + 1))
                    t.set(x, y, C(DARK, 1));
                continue;
            }
            uint8_t c;
            switch (style) {
            case 0:
            case 1: {
                Ramp w = style == 0 ? WOOD : COPPER;
                // Every third column is a dark plank seam. Style 1 uses base shade 3 instead of 4.
                int s = (x - x0) % 3 == 2 ? 1 : 4 - (style);
                if (x == x0) s = 5;
                c = C(w, s);
                break;
            }
            case 2:
                c = C(METAL, x == x0 || y == y0 ? 5 : 3);
                break;
            case 3:
                // The open doorway is darkest in the upper rows, then shade 1, then shade 2 below
                // row 12.
                c = C(DARK, y < 6 ? 0 : 1 + (y > 12));
                break;
            default:
                // Portcullis bars fall on columns where (x - x0)%3==1 and on rows where y%4==1.
                // Everything between them is dark.
                c = (x - x0) % 3 == 1 || y % 4 == 1 ? C(METAL, 4) : C(DARK, 0);
                break;
            }
            t.set(x, y, c);
        }
    // Hardware
    if (style <= 1) {
        t.hline(x0, x1, 5, C(DARK, 2));
        t.hline(x0, x1, 12, C(DARK, 2));
        t.set(x1 - 2, 9, C(GOLD, 6));
        t.set(x1 - 2, 10, C(GOLD, 3));
        if (style == 1)
            for (int y = 4; y < 15; y += 4) { t.set(x0 + 2, y, C(METAL, 6)); t.set(x1 - 2, y, C(METAL, 6)); }
    } else if (style == 2) {
        for (int y = 4; y < 15; y += 5) t.hline(x0, x1, y, C(METAL, 1));
        t.rect(x0 + 3, 7, x1 - 3, 8, C(DARK, 0));  // viewing slot
        t.set(x1 - 1, 10, C(METAL, 7));
    } else if (style == 3) {
        t.hline(x0, x1, 15, C(STONE, 4));  // threshold
        t.set(x0 + 2, 14, C(DARK, 3));
    }
    // The stone step is added on every third variant except the open doorway, which has its own
    // threshold.
    if (v % 3 == 2 && style != 3) t.hline(x0 - 1, x1 + 1, 15, C(STONE, 5));  // step
}

}  // namespace make_datafile
