// Tiles 360-374: coins and gems (sprite on a transparent background).

#include "tools/make_datafile/families.h"

namespace make_datafile {

// Shapes depend on v alone; rng is never read, so these tiles ignore their seed.
void draw_treasure(TileCanvas& t, int v, Rng& rng) {
    (void)rng;
    if (v < 5) {  // coins: gold spinning frames, silver, copper
        // v 0-2 are gold frames of a turning coin narrowing from 5 to 1.6 pixels, v 3 is silver
        // from the stone ramp, v 4 copper.
        static const float widths[] = {5.0f, 3.6f, 1.6f, 5.0f, 5.0f};
        static const Ramp metals[] = {GOLD, GOLD, GOLD, STONE, COPPER};
        Ramp m = metals[v];
        float w = widths[v];
        shaded_ellipse(t, 8.0f, 8.0f, w, 5.0f, m, 4);
        if (w > 2.0f) {
            t.ellipse(8.0f, 8.0f, w - 1.6f, 3.4f, C(m, 3));
            t.vline(8, 6, 10, C(m, 6));  // embossed mark
            t.set(7, 5, C(m, 7));
        }
    } else if (v < 11) {  // gems
        static const Ramp gems[] = {RED, SAPPHIRE, PIPE, PURPLE, TEAL, PINK};
        Ramp g = gems[v - 5];
        if (v == 10) {  // square step cut
            t.rect(4, 4, 11, 11, C(g, 4));
            t.rect(6, 6, 9, 9, C(g, 6));
            t.line(4, 4, 6, 6, C(g, 7));
            t.line(11, 11, 9, 9, C(g, 2));
            t.hline(5, 11, 11, C(g, 2));
            t.vline(11, 5, 11, C(g, 2));
            t.set(4, 4, kTransparent);
            t.set(11, 4, kTransparent);
            t.set(4, 11, kTransparent);
            t.set(11, 11, kTransparent);
            t.set(7, 7, C(SNOW, 7));
        } else if (v % 2) {  // cut diamond
            for (int y = 3; y < 13; ++y) {
                // Crown rows 3-5 are 4, 8 and 12 pixels wide; the pavilion narrows 14, 12, 10, 8,
                // 6, 4 from row 6 to 11, and row 12 is empty (half 0).
                int half = y < 6 ? 2 + (y - 3) * 2 : 7 - (y - 6) * 7 / 6;
                if (half < 0) half = 0;
                for (int x = 8 - half; x <= 7 + half; ++x) {
                    int s = y < 6 ? 6 : (x < 8 ? 4 : 2);
                    if (y == 5) s = 5;
                    t.set(x, y, C(g, s));
                }
            }
            t.set(6, 4, C(SNOW, 7));
        } else {  // oval cabochon
            shaded_ellipse(t, 8.0f, 8.0f, 4.0f, 5.5f, g, 4);
            t.set(6, 5, C(SNOW, 7));
            t.set(7, 5, C(g, 7));
        }
    } else if (v == 11) {  // stacks of coins
        const int stacks[3][2] = {{4, 3}, {11, 4}, {8, 1}};  // centre x, coins high (front stack last)
        for (const auto& st : stacks) {
            // The one-coin front stack sits lower, at row 14, and is drawn last so it overlaps the
            // others.
            const int cx = st[0], n = st[1], y0 = st[0] == 8 ? 14 : 12;
            for (int k = 0; k < n; ++k) {
                // Coins are three rows tall but two apart, so each new coin covers the top row of
                // the one below.
                int y = y0 - k * 2;
                t.rect(cx - 3, y - 1, cx + 3, y + 1, C(GOLD, 4));
                t.hline(cx - 3, cx + 3, y + 1, C(GOLD, 2));
                t.set(cx - 3, y - 1, kTransparent);
                t.set(cx + 3, y - 1, kTransparent);
            }
            // For the 4-coin stack, coins sit at rows 12, 10, 8, 6, and top = 12 - 6 - 1 = 5, the
            // upper row of the last coin.
            int top = y0 - (n - 1) * 2 - 1;  // the face of the top coin
            t.hline(cx - 2, cx + 2, top, C(GOLD, 6));
            t.set(cx - 1, top, C(GOLD, 7));
        }
    } else if (v == 12) {  // five-point star
        // Ten vertices alternate between outer points at radius 1 and inner corners at radius
        // 0.382, starting at the top.
        static const float kStar[10][2] = {{0, -1}, {0.2245f, -0.309f}, {0.9511f, -0.309f}, {0.3633f, 0.118f},
                                           {0.5878f, 0.809f}, {0, 0.382f}, {-0.5878f, 0.809f}, {-0.3633f, 0.118f},
                                           {-0.9511f, -0.309f}, {-0.2245f, -0.309f}};
        for (int y = 0; y < kTile; ++y)
            for (int x = 0; x < kTile; ++x) {
                // 7.6 pixels per unit, centred at row 8.8 because the star reaches 1 above centre
                // but only 0.809 below.
                float px = (x + 0.5f - 8.0f) / 7.6f, py = (y + 0.5f - 8.8f) / 7.6f;
                bool in = false;  // even-odd rule
                for (int a = 0, b = 9; a < 10; b = a++) {
                    float ax = kStar[a][0], ay = kStar[a][1], bx = kStar[b][0], by = kStar[b][1];
                    // Counts a crossing where the edge straddles py and meets that row right of
                    // px; the straddle test comes first, so by never equals ay in the division.
                    if ((ay > py) != (by > py) && px < (bx - ax) * (py - ay) / (by - ay) + ax) in = !in;
                }
                if (in) t.set(x, y, C(GOLD, px + py < -0.1f ? 6 : px + py < 0.3f ? 5 : 3));
            }
        t.set(7, 6, C(DARK, 1));
        t.set(9, 6, C(DARK, 1));
    } else if (v == 13) {  // ring
        t.disc(8.0f, 9.0f, 5.0f, C(GOLD, 4));
        // Clearing the inner disc leaves a 2-pixel gold band.
        t.disc(8.0f, 9.0f, 3.0f, kTransparent);
        t.set(5, 6, C(GOLD, 7));
        shaded_ellipse(t, 8.0f, 3.5f, 2.2f, 2.0f, SAPPHIRE, 4);
    } else {  // crown
        t.rect(3, 8, 12, 12, C(GOLD, 4));
        t.hline(3, 12, 12, C(GOLD, 2));
        for (int i = 0; i < 3; ++i) {
            int x = 3 + i * 4 + (i == 2 ? 1 : 0);
            t.rect(x, 5, x + 1, 7, C(GOLD, 5));
            t.set(x, 4, C(GOLD, 7));
        }
        t.set(6, 10, C(RED, 5));
        t.set(9, 10, C(SAPPHIRE, 5));
    }
    t.outline();
}

}  // namespace make_datafile
