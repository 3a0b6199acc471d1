// Checks a Tiled map against what a TileMap can hold and builds the TileMap.
#pragma once

#include <string>

#include "formats/tiled/document.h"
#include "map/tile_map.h"

// `out` is replaced only on success; otherwise `error` is one line naming what cannot be held.
bool map_from_tiled(const TiledDocument& doc, TileMap& out, std::string& error);

// The checks of the map itself and its layers' kinds, before any tileset or gid is looked at.
bool check_tiled_map(const TiledDocument& doc, std::string& error);
// Our export's one-tile tileset of flag layers; only its first tile counts.
bool is_flags_tileset(const TiledTileset& t, int64_t tile_size);
