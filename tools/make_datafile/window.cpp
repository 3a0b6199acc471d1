// Tiles 225-239: window (opaque).

#include "tools/make_datafile/families.h"
#include "tools/make_datafile/wall.h"

namespace make_datafile {

// Paints window variant v on a tile whose coordinates run 0 to 15, over a wall background of
// variant v + 1. Every pixel comes from a ramp shade C(ramp, n).
void draw_window(TileCanvas& t, int v, Rng& rng) {
    wall_background(t, v + 1, rng);
    // Three variants share each style, so v from 0 to 14 gives styles 0 to 4. For example, v = 7
    // gives style 2, shutters.
    const int style = v / 3;  // 0 square 4 panes, 1 lit, 2 shutters, 3 round, 4 arched w/ curtains
    // v = 14 falls in style 4 (14 / 3 = 4), so the last curtained window also gets gold glass.
    const bool lit = style == 1 || v == 14;
    const Ramp glass = lit ? GOLD : GLASS;
    // Odd variants get a cream frame and even ones a wooden frame.
    const Ramp frame = v % 2 ? CREAM : WOOD;
    if (style == 3) {  // porthole
        t.disc(8, 8, 6.2f, C(METAL, 2));
        t.disc(8, 8, 5.2f, C(METAL, 5));
        shaded_ellipse(t, 8, 8, 4.0f, 4.0f, glass, 3);
        t.set(6, 5, C(glass, 7));
        t.set(5, 6, C(glass, 7));
        // The four rivets sit at the top, left, bottom and right of the rim. a = 0 gives (8,2), a
        // = 1 gives (2,8), a = 2 gives (8,13) and a = 3 gives (13,8).
        for (int a = 0; a < 4; ++a) t.set(a % 2 ? (a == 1 ? 2 : 13) : 8, a % 2 ? 8 : (a == 0 ? 2 : 13), C(METAL, 7));
        // The porthole returns before the sill, so v = 11 gets no flower box even though 11 % 3 ==
        // 2.
        return;
    }
    const int x0 = 3, x1 = 12, y0 = 3, y1 = 12;
    t.rect(x0 - 1, y0 - 1, x1 + 1, y1 + 1, C(frame, 2));
    t.rect(x0, y0, x1, y1, C(frame, 5));
    t.rect(x0 + 1, y0 + 1, x1 - 1, y1 - 1, C(glass, 3));
    // Only pixels with x - x0 + y - y0 < 6 are lightened, which makes a small triangle in the
    // pane's top-left corner.
    for (int y = y0 + 1; y < y1; ++y)  // sky reflection gradient
        for (int x = x0 + 1; x < x1; ++x)
            if (x - x0 + y - y0 < 6) t.set(x, y, C(glass, 5));
    t.line(x0 + 2, y0 + 4, x0 + 4, y0 + 2, C(glass, 7));  // glint
    // The mullion is two pixels wide at x = 7 and 8, with a light and a dark side, and the transom
    // crosses at y = 7.
    t.vline(7, y0, y1, C(frame, 4));
    t.vline(8, y0, y1, C(frame, 3));
    t.hline(x0, x1, 7, C(frame, 4));
    if (style == 2) {  // shutters
        Ramp sh = v % 2 ? SAPPHIRE : PIPE;
        // The shutters fill columns 0 to 2 and 13 to 15 over the frame's height, and the shade
        // alternates per row to draw slats.
        for (int y = y0 - 1; y <= y1 + 1; ++y) {
            t.rect(0, y, 2, y, C(sh, y % 2 ? 3 : 4));
            t.rect(13, y, 15, y, C(sh, y % 2 ? 3 : 4));
        }
        t.vline(2, y0 - 1, y1 + 1, C(sh, 1));
        t.vline(15, y0 - 1, y1 + 1, C(sh, 1));
    }
    if (style == 4) {  // curtains
        Ramp cu = v % 2 ? RED : PURPLE;
        for (int y = y0 + 1; y < y1; ++y) {
            // Each curtain widens by one pixel every three rows: y = 4 gives w = 1, and y = 11
            // gives w = 3.
            int w = 1 + (y - y0) / 3;
            t.rect(x0 + 1, y, x0 + w, y, C(cu, 4));
            t.rect(x1 - w, y, x1 - 1, y, C(cu, 3));
        }
    }
    // Sill, and a flower box on some.
    t.hline(x0 - 2, x1 + 2, y1 + 2, C(STONE, 6));
    t.hline(x0 - 2, x1 + 2, y1 + 3, C(STONE, 2));
    // The third variant of each style gets a box over rows y1 + 1 and y1 + 2, covering the sill's
    // top line. Its blooms are set on every second pixel along row y1.
    if (v % 3 == 2) {
        t.rect(x0, y1 + 1, x1, y1 + 2, C(WOOD, 3));
        for (int x = x0; x <= x1; x += 2) t.set(x, y1, C(x % 4 ? RED : GOLD, 6));
    }
}

}  // namespace make_datafile
