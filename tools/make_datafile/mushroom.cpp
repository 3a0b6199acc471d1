// Tiles 390-404: mushroom (sprite on a transparent background).

#include "tools/make_datafile/families.h"

namespace make_datafile {

// Draws 1 to 3 mushrooms in one cap colour. Each mushroom is a stem rectangle under a half-ellipse
// cap, lit by sphere_light, with optional light spots. The mushroom with index 0 is full size and
// the others are scaled to 0.65.
void draw_mushroom(TileCanvas& t, int v, Rng& rng) {
    static const Ramp caps[] = {RED, COPPER, PURPLE, GOLD, SAPPHIRE};
    const Ramp cap = caps[v % 5];
    const int count = 1 + v / 5;  // 1, 2 or 3 mushrooms
    // Drawing from the last index down puts the large mushroom (i 0) over the small ones.
    for (int i = count - 1; i >= 0; --i) {
        float scale = i == 0 ? 1.0f : 0.65f;
        // With several mushrooms, the main one sits at 6.5, the second at 12 and the third at 2.8.
        float cx = count == 1 ? 8.0f : (i == 0 ? 6.5f : (i == 1 ? 12.0f : 2.8f));
        float rx = 5.5f * scale, ry = 4.0f * scale;
        float top = 15.0f - 10.0f * scale;
        // Stem
        int sx0 = static_cast<int>(cx - 1.5f * scale), sx1 = static_cast<int>(cx + 1.2f * scale);
        t.rect(sx0, static_cast<int>(top + ry), sx1, 15, C(CREAM, 5));
        t.vline(sx1, static_cast<int>(top + ry), 15, C(CREAM, 2));
        // Half-dome cap
        for (int y = 0; y < kTile; ++y)
            for (int x = 0; x < kTile; ++x) {
                float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - (top + ry)) / ry;
                // dy up to 0.15 keeps the dome's upper half plus a thin lip below its centre line.
                if (dy <= 0.15f && dx * dx + dy * dy <= 1.0f)
                    t.set(x, y, C(cap, 4 + sphere_light(static_cast<float>(x), static_cast<float>(y), cx, top + ry, rx)));
            }
        // Spots
        if (cap == RED || cap == PURPLE || v % 2 == 0) {
            for (int k = 0; k < 3; ++k) {
                // The random horizontal offset only applies to the full-size cap, so spots on
                // small caps stay in fixed columns.
                int x = static_cast<int>(cx) + rng.range(-3, 2) * (scale > 0.9f ? 1 : 0) + (k - 1) * 2;
                int y = static_cast<int>(top + ry) - 1 - rng.range(0, static_cast<int>(ry) - 1);
                // A spot only replaces pixels already in the cap's ramp, so it never lands on the
                // stem or the background.
                if (t.get(x, y) >= C(cap, 0) && t.get(x, y) <= C(cap, 7)) t.set(x, y, C(CREAM, 7));
            }
        }
    }
    t.outline();
}

}  // namespace make_datafile
