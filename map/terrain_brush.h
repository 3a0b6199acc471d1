// The terrain brush: one corner of the grid painted with a terrain, and the tiles of the cells
// around it chosen so that every corner they share agrees. Reads the map; the caller writes.
#pragma once

#include <cstdint>
#include <vector>

#include "map/terrain_table.h"
#include "map/tile_map.h"

struct CellWrite {
    int32_t x, y;
    int16_t tile;
};

// Grid point (px, py) lies between cells: 0 <= px <= width, 0 <= py <= height. Corners of the
// cells around it whose tile is in no set of `set` are free: taken from a neighbour in the set
// where one touches them, else the painted terrain. Appends the writes (cells whose corners
// change) and returns true; false, appending nothing, when some cell finds no tile.
bool paint_terrain_corner(const TileMap& map, int layer, const TerrainTable& table, int set,
                          uint8_t terrain, int32_t px, int32_t py, TerrainRng& rng,
                          std::vector<CellWrite>& out);
