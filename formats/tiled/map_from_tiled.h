// Checks a Tiled map against what a TileMap can hold and builds the TileMap.
#pragma once

#include <string>

#include "formats/tiled/document.h"
#include "map/tile_map.h"

// `out` is replaced only on success; otherwise `error` is one line naming what cannot be held.
bool map_from_tiled(const TiledDocument& doc, TileMap& out, std::string& error);
