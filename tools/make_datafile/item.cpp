// Tiles 465-479: item (sprite on a transparent background).

#include "tools/make_datafile/families.h"

namespace make_datafile {

void draw_item(TileCanvas& t, int v, Rng& rng) {
    (void)rng;
    // Two discs plus rows that narrow by one pixel each side per row. Row 6 spans 1..14, row 12
    // spans 7..8, and from row 13 down x0 exceeds x1, so nothing is drawn and row 12 is the point.
    auto heart = [&](Ramp r, bool full) {
        t.disc(5.0f, 6.0f, 3.6f, C(r, 4));
        t.disc(11.0f, 6.0f, 3.6f, C(r, 4));
        for (int y = 6; y < 15; ++y) t.hline(1 + (y - 6), 14 - (y - 6), y, C(r, 4));
        // Columns 8-15 are darkened before the highlight pixels at x 3..5 are drawn, so the
        // highlight survives on the empty heart.
        if (!full)  // right half emptied: a dark socket
            for (int y = 0; y < kTile; ++y)
                for (int x = 8; x < kTile; ++x)
                    if (t.solid(x, y)) t.set(x, y, C(DARK, 3));
        t.set(4, 4, C(r, 7));
        t.set(3, 5, C(r, 6));
        t.set(5, 4, C(r, 6));
    };
    auto potion = [&](Ramp r) {
        shaded_ellipse(t, 8.0f, 10.5f, 4.5f, 4.5f, r, 4);
        for (int y = 6; y < 10; ++y)
            for (int x = 4; x < 12; ++x)
                if (t.solid(x, y) && y < 8) t.set(x, y, C(GLASS, 6));  // glass above the liquid
        t.rect(7, 3, 8, 6, C(GLASS, 6));
        t.rect(7, 2, 8, 2, C(WOOD, 4));  // cork
        t.set(5, 9, C(SNOW, 7));
    };
    auto key = [&](Ramp r) {
        t.disc(4.5f, 5.5f, 3.5f, C(r, 5));
        // Drawing kTransparent punches the hole of the key's bow out of the disc above it.
        t.disc(4.5f, 5.5f, 1.5f, kTransparent);
        t.line(7, 7, 13, 13, C(r, 4));
        t.line(7, 8, 12, 13, C(r, 2));
        t.set(11, 13, C(r, 4));
        t.set(12, 11, C(r, 4));
        t.set(10, 12, C(r, 4));
    };
    switch (v) {
    case 0: heart(RED, true); break;
    case 1: heart(RED, false); break;
    case 2: potion(RED); break;
    case 3: potion(SAPPHIRE); break;
    case 4: potion(PIPE); break;
    case 5: key(GOLD); break;
    case 6: key(STONE); break;
    case 7: {  // sword
        t.line(3, 12, 12, 3, C(METAL, 6));
        t.line(4, 12, 12, 4, C(METAL, 4));
        t.set(13, 2, C(METAL, 7));
        t.line(2, 10, 5, 13, C(GOLD, 5));  // cross guard
        t.rect(1, 13, 2, 14, C(WOOD, 3));
        t.set(0, 15, C(GOLD, 6));
        break;
    }
    case 8: {  // shield
        for (int y = 1; y < 15; ++y) {
            // Rows 1-8 are 12 pixels wide, then shrink by two per row until row 13 spans 7..8. Row
            // 14 draws nothing.
            int half = y < 9 ? 6 : 6 - (y - 8);
            t.hline(8 - half, 7 + half, y, C(SAPPHIRE, 4));
        }
        // Bevel runs before the gold cross is drawn, so the cross keeps flat colours.
        t.bevel_sprite(SAPPHIRE, 4);
        t.vline(7, 2, 13, C(GOLD, 6));
        t.vline(8, 2, 13, C(GOLD, 4));
        t.hline(3, 12, 6, C(GOLD, 5));
        break;
    }
    case 9: {  // bomb
        shaded_ellipse(t, 7.0f, 10.0f, 5.0f, 5.0f, DARK, 4);
        t.rect(6, 4, 8, 5, C(METAL, 3));
        t.line(8, 3, 11, 1, C(CREAM, 4));
        t.set(12, 0, C(GOLD, 7));
        t.set(12, 1, C(LAVA, 6));
        break;
    }
    case 10: {  // scroll
        t.rect(3, 3, 12, 12, C(CREAM, 5));
        t.rect(2, 2, 13, 3, C(CREAM, 3));
        t.rect(2, 12, 13, 13, C(CREAM, 3));
        t.hline(2, 13, 2, C(CREAM, 6));
        for (int y = 5; y < 11; y += 2) t.hline(4, 11 - (y % 4), y, C(DARK, 3));
        break;
    }
    case 11: {  // apple
        shaded_ellipse(t, 8.0f, 9.5f, 5.5f, 5.0f, RED, 4);
        t.vline(8, 2, 4, C(WOOD, 2));
        t.set(9, 3, C(PIPE, 5));
        t.set(10, 2, C(PIPE, 4));
        break;
    }
    case 12: {  // book
        t.rect(3, 2, 12, 14, C(PURPLE, 3));
        t.vline(3, 2, 14, C(PURPLE, 1));
        t.rect(4, 13, 12, 13, C(CREAM, 6));
        t.rect(6, 5, 10, 6, C(GOLD, 6));
        t.hline(4, 12, 2, C(PURPLE, 5));
        break;
    }
    case 13: {  // axe
        t.line(4, 14, 10, 3, C(WOOD, 3));
        t.line(5, 14, 11, 3, C(WOOD, 4));
        t.rect(9, 1, 13, 5, C(METAL, 5));
        t.vline(13, 1, 6, C(METAL, 7));
        // Clears one corner pixel of the axe head so it is not a plain square.
        t.set(9, 1, kTransparent);
        break;
    }
    default: {  // magic staff with an orb
        t.line(4, 15, 10, 5, C(WOOD, 3));
        t.line(5, 15, 11, 5, C(WOOD, 2));
        shaded_ellipse(t, 11.5f, 3.5f, 3.0f, 3.0f, TEAL, 4);
        t.set(10, 2, C(SNOW, 7));
        break;
    }
    }
    // Outline runs after every case, including the transparent holes punched in the key and the
    // axe.
    t.outline();
}

}  // namespace make_datafile
