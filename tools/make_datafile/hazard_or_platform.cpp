// Tiles 435-449: hazard and platform (sprite on a transparent background).

#include <utility>

#include "tools/make_datafile/families.h"

namespace make_datafile {

void draw_hazard_or_platform(TileCanvas& t, int v, Rng& rng) {
    // Captures t by reference, so it draws into whatever canvas t is when called. Cases 2 and 3
    // rely on this.
    auto spike_row = [&](bool up) {  // two big steel spikes on a stone base
        for (int i = 0; i < 2; ++i) {
            const int cx = 4 + i * 8;
            for (int h = 0; h < 11; ++h) {  // h = height above the base
                // half shrinks from 4 at the base to 1 at h=10. Each spike spans
                // cx-half..cx+half-1: eight pixels wide at the bottom and two at the top.
                int half = 4 - (h * 4) / 11;
                int y = up ? 13 - h : 2 + h;
                // The left half uses lit shades (6, or 5 at the outer edge) and the right half
                // uses dark shades (3, or 2 at the outer edge).
                for (int x = cx - half; x < cx + half; ++x) t.set(x, y, C(METAL, x < cx ? 6 - (x == cx - half) : 3 - (x == cx + half - 1)));
            }
            // Row 3 (or 12) is the h=10 row, so the glint sits on the spike's top pixel.
            t.set(cx - 1, up ? 3 : 12, C(METAL, 7));  // glinting tip
        }
        t.rect(0, up ? 14 : 0, 15, up ? 15 : 1, C(STONE, 3));
        t.hline(0, 15, up ? 14 : 1, C(STONE, up ? 5 : 1));
    };
    switch (v) {
    case 0: spike_row(true); break;
    case 1: spike_row(false); break;
    case 2: case 3: {  // sideways spikes: transpose an upward row
        TileCanvas up;
        // After the first swap t is blank, so spike_row paints the blank canvas. The second swap
        // leaves the upward row in up and restores t.
        std::swap(t, up);
        spike_row(true);
        std::swap(t, up);
        for (int y = 0; y < kTile; ++y)
            for (int x = 0; x < kTile; ++x) t.set(v == 2 ? 15 - y : y, x, up.get(x, y));
        break;
    }
    case 4: {  // sharpened wooden stakes
        for (int i = 0; i < 3; ++i) {
            int x = 2 + i * 5;
            t.rect(x, 5, x + 2, 15, C(WOOD, 3));
            t.vline(x, 5, 15, C(WOOD, 5));
            t.set(x + 1, 3, C(CREAM, 5));
            t.hline(x, x + 2, 4, C(CREAM, 4));
        }
        break;
    }
    case 5: case 6: case 7: {  // wooden platform: left, middle, right
        // End pieces are inset by two columns, matching the fence pieces, so the platform pieces
        // join in a row.
        int x0 = v == 5 ? 2 : 0, x1 = v == 7 ? 13 : 15;
        t.rect(x0, 2, x1, 6, C(WOOD, 4));
        t.hline(x0, x1, 2, C(WOOD, 6));
        t.hline(x0, x1, 6, C(WOOD, 1));
        for (int x = x0 + 3; x < x1; x += 5) t.vline(x, 3, 5, C(WOOD, 2));
        // The right end mirrors the strut so it slopes back under the platform.
        t.line(v == 7 ? 11 : 4, 7, v == 7 ? 8 : 7, 12, C(WOOD, 2));  // support strut
        break;
    }
    case 8: case 9: case 10: {  // stone ledge: left, middle, right, with a grassy top
        int x0 = v == 8 ? 1 : 0, x1 = v == 10 ? 14 : 15;
        t.rect(x0, 3, x1, 9, C(STONE, 4));
        t.rect(x0, 10, x1, 11, C(STONE, 2));
        for (int x = x0; x <= x1; ++x) {
            t.set(x, 2, C(GRASS, 5));
            t.set(x, 3, C(GRASS, 3));
            // chance(30) is drawn for every column, so each ledge variant uses the same number of
            // Rng values.
            if (rng.chance(30)) t.set(x, 1, C(GRASS, 6));
        }
        for (int x = x0 + 4; x < x1; x += 6) t.vline(x, 5, 9, C(STONE, 1));
        // Clears the lower stone rows at the outer end so the end piece steps in underneath.
        if (v == 8) t.rect(0, 10, 2, 11, kTransparent);
        if (v == 10) t.rect(13, 10, 15, 11, kTransparent);
        break;
    }
    case 11: {  // cloud platform
        shaded_ellipse(t, 5.0f, 8.0f, 4.5f, 3.5f, SNOW, 5);
        shaded_ellipse(t, 10.5f, 7.0f, 5.0f, 4.0f, SNOW, 5);
        shaded_ellipse(t, 8.0f, 10.0f, 6.5f, 2.5f, SNOW, 4);
        break;
    }
    case 12: {  // rope bridge
        for (int x = 0; x < kTile; ++x) {
            // The rope dips one row for x 3..12.
            int sag = x > 2 && x < 13 ? 1 : 0;
            t.set(x, 4 + sag, C(CREAM, 4));
            // Every third column is left empty between planks. The other columns get shades 4 and
            // 3.
            if (x % 3 != 2) t.rect(x, 8 + sag, x, 10 + sag, C(WOOD, 4 - (x % 3)));
        }
        for (int x = 1; x < 16; x += 5) t.vline(x, 5, 8, C(CREAM, 3));
        break;
    }
    case 13: {  // steel girder
        t.rect(0, 3, 15, 4, C(ROOF, 4));
        t.rect(0, 11, 15, 12, C(ROOF, 3));
        for (int x = 0; x < kTile; ++x) {
            int d = x % 8;
            // Over each eight-column bay the two diagonals run from row 5 to row 10 and back,
            // forming an X. d=0 gives rows 5 and 10, and d=7 gives rows 10 and 5.
            t.set(x, 5 + d * 5 / 7, C(ROOF, 2));
            t.set(x, 10 - d * 5 / 7, C(ROOF, 3));
        }
        // Rivets land on x = 1, 8 and 15.
        for (int x = 1; x < 16; x += 7) t.set(x, 4, C(ROOF, 6));
        break;
    }
    default: {  // spring pad
        t.rect(3, 13, 12, 15, C(METAL, 3));
        for (int y = 6; y < 13; ++y) t.hline(5, 10, y, y % 2 ? C(METAL, 6) : C(METAL, 2));
        t.rect(2, 4, 13, 5, C(RED, 4));
        t.hline(2, 13, 4, C(RED, 6));
        break;
    }
    }
    // Outline runs last, after every case, so it surrounds whatever shape the case drew.
    t.outline();
}

}  // namespace make_datafile
