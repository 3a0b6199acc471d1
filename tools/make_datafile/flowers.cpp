// Tiles 300-314: flowers (sprite on a transparent background).

#include "tools/make_datafile/families.h"

namespace make_datafile {

void draw_flowers(TileCanvas& t, int v, Rng& rng) {
    static const Ramp petals[] = {RED, PURPLE, PINK, GOLD, SAPPHIRE, CREAM, COPPER, TEAL};
    const int kind = v / 5;  // 0 round blossoms, 1 tulips, 2 big single bloom
    const int count = kind == 2 ? 1 : 1 + v % 3 + (v % 5 == 4);
    for (int i = 0; i < count; ++i) {
        Ramp p = petals[(v + i * 3) % 8];
        int cx = count == 1 ? 7 + (v % 2) : 2 + (i * 11) / count + rng.range(0, 2);
        int head = kind == 2 ? 5 : rng.range(4, 9);
        // Stem with a leaf.
        t.vline(cx, head + 1, 15, C(PIPE, 3));
        int leaf_y = rng.range(head + 3, 13);
        t.set(cx + 1, leaf_y, C(PIPE, 4));
        t.set(cx + 2, leaf_y - 1, C(PIPE, 5));
        if (kind == 0) {
            t.set(cx, head - 1, C(p, 6));
            t.set(cx - 1, head, C(p, 5));
            t.set(cx + 1, head, C(p, 4));
            t.set(cx, head + 1, C(p, 3));
            t.set(cx, head, C(GOLD, 7));
            if (v % 2) { t.set(cx - 1, head - 1, C(p, 6)); t.set(cx + 1, head + 1, C(p, 2)); }
        } else if (kind == 1) {  // tulip cup
            t.rect(cx - 1, head - 1, cx + 1, head + 1, C(p, 4));
            t.set(cx - 1, head - 2, C(p, 6));
            t.set(cx + 1, head - 2, C(p, 5));
            t.set(cx, head - 1, C(p, 6));
            t.set(cx + 1, head + 1, C(p, 2));
        } else {  // big bloom: ring of petals round a seed centre
            shaded_ellipse(t, cx + 0.5f, head + 0.5f, 4.2f, 4.2f, p, 4);
            shaded_ellipse(t, cx + 0.5f, head + 0.5f, 1.8f, 1.8f, v % 2 ? COPPER : GOLD, 3);
            for (int dx : {-3, 3})  // notches between the petals
                for (int dy : {-3, 3}) t.set(cx + dx + (dx > 0), head + dy + (dy > 0), kTransparent);
        }
    }
    // A tuft of grass at the base.
    for (int x = 3; x < 13; x += 2) t.set(x + rng.range(0, 1), 15, C(GRASS, 4 + rng.range(0, 2)));
    t.outline();
}

}  // namespace make_datafile
