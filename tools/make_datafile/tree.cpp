// Tiles 330-344: tree (sprite on a transparent background).

#include "tools/make_datafile/families.h"

namespace make_datafile {

void draw_tree(TileCanvas& t, int v, Rng& rng) {
    // A trunk of width w from row top to the bottom row: lit left column, dark right column, and a
    // root row one pixel wider on each side.
    auto trunk = [&](int x, int top, int w, Ramp r) {
        t.rect(x, top, x + w - 1, 15, C(r, 3));
        t.vline(x, top, 15, C(r, 4));
        t.vline(x + w - 1, top, 15, C(r, 1));
        t.hline(x - 1, x + w, 15, C(r, 2));  // roots
    };
    switch (v) {
    case 0: case 1: case 2: {  // round leafy tree
        Ramp canopy = v == 2 ? LEAF : GRASS;
        trunk(7, 10, 2, WOOD);
        shaded_ellipse(t, 8.0f, 6.5f, 6.5f, 5.5f, canopy, 3);
        for (int i = 0; i < 14; ++i) {
            int x = rng.range(2, 13), y = rng.range(1, 11);
            // Speckles land only on solid pixels: shade 6 above row 6, shade 2 below.
            if (t.solid(x, y) && t.get(x, y) != C(WOOD, 3)) t.set(x, y, C(canopy, y < 6 ? 6 : 2));
        }
        if (v == 1)  // apples
            for (int i = 0; i < 4; ++i) t.set(rng.range(4, 11), rng.range(4, 9), C(RED, 5));
        break;
    }
    case 3: case 4: case 5: {  // pine: stacked triangles
        // Tier 2's bottom row 13 covers the trunk's top, so the trunk shows at rows 14-15.
        trunk(7, 13, 2, WOOD);
        Ramp needles = v == 5 ? MOSS : LEAF;
        // Tiers start 4 rows apart but are 5 tall, so each tier's top overwrites part of the
        // previous dark bottom row: tier 1's row 9 spans x 2-13, tier 2's top covers only 5-10,
        // leaving dark tips.
        for (int tier = 0; tier < 3; ++tier) {
            int top = 1 + tier * 4, h = 5;
            for (int dy = 0; dy < h; ++dy) {
                int half = 1 + dy + tier;
                for (int x = 8 - half; x < 8 + half; ++x) {
                    int s = x < 8 ? 4 : 2;
                    if (dy == h - 1) s = 1;
                    t.set(x, top + dy, C(needles, s));
                }
            }
        }
        if (v == 4)  // snow on the boughs
            for (int tier = 0; tier < 3; ++tier)
                for (int x = 8 - 1 - tier; x < 8 + 1 + tier; ++x) t.set(x, 1 + tier * 4 + (x < 8 ? 8 - x : x - 7) - 1, C(SNOW, 7));
        break;
    }
    case 6: case 7: {  // autumn
        trunk(7, 10, 2, WOOD);
        shaded_ellipse(t, 8.0f, 6.5f, 6.5f, 5.5f, v == 6 ? COPPER : GOLD, 3);
        for (int i = 0; i < 12; ++i) {
            int x = rng.range(2, 13), y = rng.range(1, 11);
            if (t.solid(x, y)) t.set(x, y, C(v == 6 ? ROOF : COPPER, 5));
        }
        t.set(3, 14, C(COPPER, 5));  // a fallen leaf
        t.set(12, 15, C(GOLD, 4));
        break;
    }
    case 8: {  // dead tree
        trunk(7, 5, 2, DIRT);
        t.line(7, 8, 3, 4, C(DIRT, 3));
        t.line(3, 4, 3, 2, C(DIRT, 4));
        t.line(8, 7, 12, 3, C(DIRT, 2));
        t.line(12, 3, 13, 1, C(DIRT, 3));
        t.line(8, 5, 9, 1, C(DIRT, 3));
        break;
    }
    case 9: {  // palm
        for (int y = 5; y < 16; ++y) {
            // The trunk leans left going up: x is 8 for rows 11-15, 7 for rows 6-10, 6 for row 5.
            int x = 8 - (15 - y) / 5;
            t.set(x, y, C(WOOD, y % 2 ? 5 : 3));
            t.set(x + 1, y, C(WOOD, 2));
        }
        // Each side frond drops one row every two pixels outward with a darker row beneath; the
        // upper pair rises from row 3 to row 2.
        for (int d = 0; d < 6; ++d) {  // fronds drooping out of the crown
            t.set(7 - d, 4 + d / 2, C(LIME, 5));
            t.set(8 + d, 4 + d / 2, C(LIME, 4));
            t.set(7 - d, 5 + d / 2, C(PIPE, 3));
            t.set(8 + d, 5 + d / 2, C(PIPE, 2));
            t.set(8 - d / 2, 3 - d / 3, C(LIME, 6));
            t.set(8 + d / 2, 3 - d / 3, C(LIME, 5));
        }
        t.rect(7, 5, 8, 6, C(WOOD, 1));  // coconuts
        break;
    }
    case 10: {  // cherry blossom
        trunk(7, 10, 2, DIRT);
        shaded_ellipse(t, 8.0f, 6.0f, 6.5f, 5.0f, PINK, 4);
        for (int i = 0; i < 10; ++i) {
            int x = rng.range(2, 13), y = rng.range(2, 10);
            if (t.solid(x, y)) t.set(x, y, C(CREAM, 7));
        }
        break;
    }
    case 11: {  // birch
        trunk(7, 8, 2, CREAM);
        // Bark marks at rows 9, 11, 13 alternate between x 8 and 7.
        for (int y = 9; y < 15; y += 2) t.set(7 + (y % 4 == 1), y, C(DARK, 2));
        shaded_ellipse(t, 8.0f, 5.0f, 5.0f, 4.5f, LIME, 3);
        break;
    }
    case 12: {  // cactus
        t.rect(6, 2, 9, 15, C(PIPE, 4));
        t.rect(2, 6, 3, 10, C(PIPE, 4));
        t.rect(4, 9, 5, 10, C(PIPE, 4));
        t.rect(12, 4, 13, 9, C(PIPE, 4));
        t.rect(10, 8, 11, 9, C(PIPE, 4));
        t.bevel_sprite(PIPE, 4);
        for (int y = 4; y < 15; y += 3) t.set(7, y, C(CREAM, 7));
        t.set(7, 1, C(PINK, 6));
        t.set(8, 1, C(PINK, 4));
        break;
    }
    case 13: {  // sapling
        trunk(7, 9, 1, WOOD);
        shaded_ellipse(t, 7.5f, 7.0f, 3.5f, 3.0f, GRASS, 4);
        t.set(5, 5, C(GRASS, 7));
        break;
    }
    default: {  // willow: drooping strands
        trunk(7, 9, 2, WOOD);
        shaded_ellipse(t, 8.0f, 5.0f, 6.5f, 4.0f, OLIVE, 4);
        // Strands on even columns 2-14 hang from row 6 to 9 + (3x) % 5, e.g. row 10 at x 2 and row
        // 11 at x 4; left of centre shade 3, right shade 2.
        for (int x = 2; x < 15; x += 2) t.vline(x, 6, 9 + (x * 3) % 5, C(OLIVE, x < 8 ? 3 : 2));
        break;
    }
    }
    t.outline();
}

}  // namespace make_datafile
