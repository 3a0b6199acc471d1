// Tiles 270-284: ladder (sprite on a transparent background).

#include "tools/make_datafile/families.h"

namespace make_datafile {

// Draws ladder variant v into a sprite tile as two side rails running down from row `top`, with
// rungs at a fixed spacing between them, then adds optional specks and an outline. v/5 picks wood,
// metal or rope, and v%2 and v%3 set the rail inset and rung spacing. `woods[v]` is only read when
// kind is 0, so v stays within 0..4 there.
void draw_ladder(TileCanvas& t, int v, Rng& rng) {
    const int kind = v / 5;  // 0 wood, 1 metal, 2 rope
    static const Ramp woods[] = {WOOD, COPPER, OLIVE, WOOD, MOSS};
    const Ramp rail = kind == 0 ? woods[v] : kind == 1 ? METAL : CREAM;
    const Ramp rung = kind == 2 ? WOOD : rail;
    // Right mirrors left about the tile centre, so a left rail at 2 puts the right rail at 13.
    const int left = kind == 1 ? 3 : 2 + (v % 2), right = 15 - left;
    // Phase staggers the rungs between variants: v 5 has spacing 5 and phase 0, so its first rung
    // is at row 1.
    const int spacing = (v % 3 == 2) ? 5 : 4, phase = v % spacing;
    const int top = (v == 4 || v == 9) ? 4 : 0;  // ladder tops end mid-tile
    for (int y = top; y < kTile; ++y) {
        if (kind == 2) {  // rope sways a little
            // Rope rails step sideways one pixel every 4 rows, in opposite directions.
            t.set(left + (y / 4 % 2), y, C(rail, 4 + y % 2));
            t.set(right - (y / 4 % 2), y, C(rail, 3 + y % 2));
        } else {
            t.set(left, y, C(rail, 5));
            t.set(left + 1, y, C(rail, 3));
            t.set(right - 1, y, C(rail, 4));
            t.set(right, y, C(rail, 2));
        }
    }
    for (int y = phase + 1 + top; y < kTile; y += spacing) {
        if (v == 7 && y > 8 && y < 13) continue;  // broken rung
        for (int x = left + 1; x < right; ++x) {
            t.set(x, y, C(rung, 5));
            t.set(x, y + 1, C(rung, 2));
        }
        if (v == 12) t.set(left + 3, y + 1, kTransparent);
    }
    if (kind == 1) sprinkle(t, rng, 4, C(COPPER, 2));  // rust spots
    if (kind == 0 && v % 2) sprinkle(t, rng, 3, C(rail, 1));
    t.outline();
}

}  // namespace make_datafile
