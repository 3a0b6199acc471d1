#include "tools/make_datafile/terrain_sets.h"

#include "tools/make_datafile/sheet_geometry.h"

namespace make_datafile {

namespace {

constexpr uint8_t I = 1, O = 2;  // the inner terrain (grass, sand) and the outer (dirt, water)

// The corners of transition variant v (transition.h), top-left, top-right, bottom-right,
// bottom-left; the island (14) has no place in a set.
constexpr Corners kTransitionCorners[] = {
    {I, I, O, O}, {O, O, I, I}, {I, O, O, I}, {O, I, I, O},  // edges N, S, W, E
    {I, O, O, O}, {O, I, O, O}, {O, O, O, I}, {O, O, I, O},  // outer corners NW, NE, SW, SE
    {I, I, O, I}, {I, I, I, O}, {O, I, I, I}, {I, O, I, I},  // inner corners
    {I, O, I, O}, {O, I, O, I},                              // opposite corners
};

constexpr int kPlainVariants = 3;  // of each ground family, the plainest ones

struct Family {
    const char* set;
    const char* inner;
    const char* inner_color;
    int inner_first;  // the inner ground family's first tile
    const char* outer;
    const char* outer_color;
    int outer_first;
    int transitions;  // the transition family's first tile
};

constexpr Family kSets[] = {
    {"grass and dirt", "grass", "#3c9a3c", 0, "dirt", "#8b5a2b", 15, 240},
    {"sand and water", "sand", "#e0c878", 30, "water", "#3070d0", 45, 255},
};

}  // namespace

TerrainSets default_terrain_sets() {
    TerrainSets out;
    for (const Family& f : kSets) {
        TerrainSet set;
        set.name = f.set;
        set.tile_size = kTile;
        set.tile = f.transitions;
        set.terrains = {{f.inner, f.inner_color, f.inner_first, 1}, {f.outer, f.outer_color, f.outer_first, 1}};
        // In the order of their ids, as Tiled keeps them.
        for (int v = 0; v < kPlainVariants; ++v) set.tiles.push_back({f.inner_first + v, {I, I, I, I}, 1});
        for (int v = 0; v < kPlainVariants; ++v) set.tiles.push_back({f.outer_first + v, {O, O, O, O}, 1});
        int v = 0;
        for (const Corners& c : kTransitionCorners) set.tiles.push_back({f.transitions + v++, c, 1});
        out.push_back(set);
    }
    return out;
}

}  // namespace make_datafile
