// Tiles 405-419: light and sign (sprite on a transparent background).

#include "tools/make_datafile/families.h"

namespace make_datafile {

// Draws one light or sign sprite chosen by v, with cases 0..13 fixed and any other v drawn as a
// gravestone. Every shape is painted first and outlined once at the end. Only the flame helper
// draws from rng, using one draw per flame.
void draw_light_or_sign(TileCanvas& t, int v, Rng& rng) {
    // A flame grows upward from its base at (x,y) through rows y-3..y, with a gold core over lava
    // shades. One tip pixel lands left or right at random, so flames flicker differently.
    auto flame = [&](int x, int y) {
        t.set(x, y - 3, C(GOLD, 7));
        t.rect(x - 1, y - 2, x + 1, y - 1, C(LAVA, 6));
        t.set(x, y - 2, C(GOLD, 7));
        t.rect(x - 1, y, x + 1, y, C(LAVA, 4));
        t.set(x + (rng.chance(50) ? 1 : -1), y - 3, C(LAVA, 5));
    };
    switch (v) {
    case 0: case 1: {  // wall torch (two flicker frames)
        t.line(6 + v, 14, 8, 7, C(WOOD, 3));
        t.line(7 + v, 14, 9, 7, C(WOOD, 1));
        t.rect(7, 9, 9, 10, C(METAL, 3));
        flame(8, 6 - v);
        break;
    }
    case 2: {  // standing torch
        t.rect(7, 6, 8, 15, C(WOOD, 3));
        t.vline(7, 6, 15, C(WOOD, 5));
        t.rect(6, 5, 9, 6, C(METAL, 4));
        flame(8, 4);
        break;
    }
    case 3: {  // brazier
        t.rect(4, 8, 11, 10, C(METAL, 3));
        t.hline(4, 11, 8, C(METAL, 6));
        t.line(5, 11, 4, 15, C(METAL, 2));
        t.line(10, 11, 11, 15, C(METAL, 2));
        t.vline(7, 11, 15, C(METAL, 2));
        flame(6, 7);
        flame(9, 6);
        break;
    }
    case 4: case 5: {  // hanging lantern, lit / unlit
        t.vline(8, 0, 3, C(METAL, 2));
        t.rect(5, 4, 10, 5, C(METAL, 4));
        t.rect(5, 12, 10, 13, C(METAL, 2));
        t.rect(6, 6, 9, 11, C(v == 4 ? GOLD : GLASS, v == 4 ? 6 : 3));
        t.vline(5, 6, 11, C(METAL, 3));
        t.vline(10, 6, 11, C(METAL, 1));
        if (v == 4) t.rect(7, 8, 8, 9, C(GOLD, 7));
        break;
    }
    case 6: {  // candle
        t.rect(6, 7, 9, 14, C(CREAM, 6));
        t.vline(9, 7, 14, C(CREAM, 3));
        t.hline(4, 11, 15, C(METAL, 4));
        t.set(7, 6, C(DARK, 1));
        flame(7, 5);
        break;
    }
    case 7: case 8: case 9: {  // signposts: blank board, arrow right, arrow left
        t.rect(7, 8, 8, 15, C(WOOD, 3));
        t.vline(7, 8, 15, C(WOOD, 4));
        t.rect(2, 2, 13, 8, C(WOOD, 4));
        t.hline(2, 13, 2, C(WOOD, 6));
        t.hline(2, 13, 8, C(WOOD, 1));
        if (v == 7) {
            t.hline(4, 11, 4, C(DARK, 2));
            t.hline(4, 9, 6, C(DARK, 2));
        } else {
            // dir points the arrow, and tip is the column of its point: 11 for right and 4 for
            // left.
            int dir = v == 8 ? 1 : -1;
            int tip = v == 8 ? 11 : 4;
            t.hline(5, 10, 5, C(DARK, 1));
            // The two barbs sit one column behind the tip, above and below the shaft row 5.
            t.set(tip - dir, 4, C(DARK, 1));
            t.set(tip - dir, 6, C(DARK, 1));
            t.set(tip, 5, C(DARK, 1));
            // Pointed end of the board.
            int edge = v == 8 ? 13 : 2;
            // Clearing the two corners on the arrow's side cuts the board into a point.
            t.set(edge, 2, kTransparent);
            t.set(edge, 8, kTransparent);
        }
        break;
    }
    case 10: {  // campfire
        t.line(3, 14, 12, 11, C(WOOD, 3));
        t.line(3, 11, 12, 14, C(WOOD, 2));
        flame(7, 11);
        flame(9, 10);
        t.set(8, 5, C(LAVA, 6));
        break;
    }
    case 11: case 12: {  // flag on a pole
        t.vline(3, 1, 15, C(METAL, 5));
        t.set(3, 0, C(GOLD, 6));
        Ramp cloth = v == 11 ? RED : SAPPHIRE;
        for (int y = 2; y < 9; ++y) {
            // Rows 2 and 8 are one pixel shorter, which rounds the flag's free corners.
            int len = 9 - (y == 2 || y == 8);
            // Every 3 columns the cloth drops a row and switches between shade 3 and shade 5,
            // which draws the ripple.
            for (int x = 4; x < 4 + len; ++x) t.set(x, y + ((x / 3) % 2), C(cloth, 3 + ((x / 3) % 2) * 2));
        }
        break;
    }
    case 13: {  // street lamp
        t.vline(8, 4, 15, C(DARK, 3));
        t.hline(6, 10, 15, C(DARK, 3));
        t.rect(6, 1, 10, 4, C(GOLD, 6));
        t.hline(5, 11, 0, C(DARK, 3));
        t.set(8, 2, C(GOLD, 7));
        break;
    }
    default: {  // gravestone
        t.rect(4, 4, 11, 15, C(STONE, 4));
        t.rect(5, 3, 10, 3, C(STONE, 4));
        // The bevel is applied after both rectangles so it shades the whole headstone shape,
        // including the narrower top row.
        t.bevel_sprite(STONE, 4);
        t.vline(7, 6, 11, C(STONE, 1));
        t.hline(5, 9, 8, C(STONE, 1));
        t.hline(3, 12, 15, C(GRASS, 4));
        break;
    }
    }
    // The outline runs last so it wraps every shape drawn above, including the cleared sign
    // corners.
    t.outline();
}

}  // namespace make_datafile
