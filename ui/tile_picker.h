// A modal screen showing the whole tile sheet; the tile clicked becomes the current tile.
#pragma once

#include <cstdint>

#include "map/tile_map.h"

// The sheet cut at `map`'s tile size.
int32_t pick_tile(const TileMap& map);
