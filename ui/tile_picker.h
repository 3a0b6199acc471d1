// A modal screen showing the whole tile sheet; the tile clicked becomes the current tile.
#pragma once

#include <cstdint>
#include <vector>

#include "map/tile_map.h"

// The sheet cut at `map`'s tile size. Given `random_set`, a click with Shift held adds its tile
// to the set (marked in the picker) and keeps the picker open; a plain click after one adds
// its tile too. The set starts empty.
int32_t pick_tile(const TileMap& map, std::vector<int32_t>* random_set = nullptr);
