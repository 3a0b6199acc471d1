// A modal screen for the map's width, height and layer count.
#pragma once

#include <cstdint>

#include "map/tile_map.h"

struct MapSize {
    int32_t layers, width, height;
};

// Runs the dialog on `map`'s size until Close; returns the values it showed then. A stop
// request ends it with the map's own size, so that nothing changes.
MapSize ask_map_properties(const TileMap& map);
// The one line on stderr for a size the map cannot hold.
void report_refused_size(const MapSize& size);
