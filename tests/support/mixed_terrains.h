// A datafile's art whose terrain sets have the tile sizes 16, 24, 16 and 32: the default
// art's two sets of 16 with one of 24 between them and one of 32 after, tiles of odd weights
// among them.
#pragma once

#include "map/tile_art.h"

inline TileArt with_mixed_tile_sizes(TileArt art) {
    TerrainSet big;
    big.name = "stone and moss";
    big.tile_size = 24;
    big.tile = 21;
    big.terrains = {{"stone", "#808080", 20, 1}, {"moss", "#40a040", -1, 0.25f}};
    big.tiles = {{20, {1, 1, 1, 1}, 1}, {21, {1, 2, 1, 2}, 0.3f}, {199, {2, 2, 2, 2}, 2}};
    TerrainSet huge;
    huge.name = "lava";
    huge.tile_size = 32;
    huge.terrains = {{"rock", "#302020", 0, 1}, {"lava", "#ff4000", 119, 1}};
    huge.tiles = {{0, {1, 1, 1, 1}, 1}, {119, {2, 1, 1, 2}, 0.5f}};
    art.terrains = {art.terrains.at(0), big, art.terrains.at(1), huge};
    return art;
}
