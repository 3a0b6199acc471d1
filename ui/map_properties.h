// A modal screen for the map's width, height and layer count.
#pragma once

#include <cstdint>

#include "map/tile_map.h"
#include "ui/key_profile.h"

struct MapSize {
    int32_t layers, width, height;
};

// Runs the dialog on `map`'s size until Close; returns the values it showed then. A stop
// request ends it with the map's own size, so that nothing changes. In the tiled profile
// Width and Height open on a click as Layers does, each prompt starts with the value shown
// (Escape leaves it), keys typed with no prompt open go nowhere, and each row is drawn as its
// name and a box of its value, the whole row the button.
MapSize ask_map_properties(const TileMap& map, KeyProfile keys = KeyProfile::classic);
// The one line on stderr for a size the map cannot hold.
void report_refused_size(const MapSize& size);
