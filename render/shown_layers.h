// The tile layers a picture of the map draws.
#pragma once

#include <vector>

#include "map/tile_map.h"

// Bottom to top. Every layer: those not hidden, as Tiled shows a map. One layer: `current`
// alone, hidden or not, so that a layer hidden in Tiled can still be seen while it is edited;
// none when `current` is no tile layer.
std::vector<int> shown_layers(const TileMap& map, bool all_layers, int current);
