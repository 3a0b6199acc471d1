#include "tests/support/same_map.h"

testing::AssertionResult same_map(const TileMap& a, const TileMap& b) {
    if (a.width != b.width || a.height != b.height || a.layers != b.layers ||
        a.tile_size != b.tile_size || a.tiles.size() != b.tiles.size())
        return testing::AssertionFailure()
               << "size " << a.width << "x" << a.height << "x" << a.layers << " ts " << a.tile_size
               << " vs " << b.width << "x" << b.height << "x" << b.layers << " ts " << b.tile_size;
    for (size_t i = 0; i < a.tiles.size(); ++i) {
        const Tile &s = a.tiles[i], &t = b.tiles[i];
        if (s.index != t.index || s.flags[0] != t.flags[0] || s.flags[1] != t.flags[1])
            return testing::AssertionFailure()
                   << "cell " << i << " differs: " << s.index << "/" << s.flags[0] << s.flags[1]
                   << " vs " << t.index << "/" << t.flags[0] << t.flags[1];
    }
    if (a.object_groups != b.object_groups) return testing::AssertionFailure() << "the objects differ";
    if (a.properties != b.properties) return testing::AssertionFailure() << "the map's properties differ";
    return testing::AssertionSuccess();
}
