/*
 * Compares two maps step by step and names the first difference. It checks sizes, then each cell,
 * then each layer's kind, name and visibility, then the whole stacks, then the map properties.
 */
#include "tests/support/same_map.h"

testing::AssertionResult same_map(const TileMap& a, const TileMap& b) {
    // Sizes are checked first, so the cell loop can index both tile arrays safely.
    if (a.width != b.width || a.height != b.height || a.layers != b.layers ||
        a.tile_size != b.tile_size || a.tiles.size() != b.tiles.size())
        return testing::AssertionFailure()
               << "size " << a.width << "x" << a.height << "x" << a.layers << " ts " << a.tile_size
               << " vs " << b.width << "x" << b.height << "x" << b.layers << " ts " << b.tile_size;
    for (size_t i = 0; i < a.tiles.size(); ++i) {
        const Tile &s = a.tiles[i], &t = b.tiles[i];
        if (s != t)
            return testing::AssertionFailure()
                   << "cell " << i << " differs: " << s.index << "/" << s.flags[0] << s.flags[1] << "/" << int(s.flips)
                   << " vs " << t.index << "/" << t.flags[0] << t.flags[1] << "/" << int(t.flips);
    }
    // Only the layers both stacks have are compared here; a difference in length, or in the
    // objects, is caught by the full comparison that follows.
    for (size_t i = 0; i < a.stack.size() && i < b.stack.size(); ++i)
        if (a.stack[i].kind != b.stack[i].kind || a.stack[i].name != b.stack[i].name ||
            a.stack[i].visible != b.stack[i].visible)
            return testing::AssertionFailure() << "layer " << i << " of the stack differs";
    if (a.stack != b.stack) return testing::AssertionFailure() << "the objects differ";
    if (a.properties != b.properties) return testing::AssertionFailure() << "the map's properties differ";
    return testing::AssertionSuccess();
}
