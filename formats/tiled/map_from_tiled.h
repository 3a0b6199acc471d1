// Checks a Tiled map against what a TileMap can hold and builds the TileMap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "formats/tiled/document.h"
#include "map/tile_map.h"

// What a document may declare, judged before anything it names is read or built: `most`
// tilesets (one sheet and our flags tileset, or the tilesets a sheet is made from); each map
// layer with its two flag layers.
constexpr size_t kMaxTiledLayers = 3 * size_t(INT16_MAX);
bool check_tileset_count(size_t count, size_t most, std::string& error);
bool check_layer_count(size_t count, std::string& error);

// `out` is replaced only on success; otherwise `error` is one line naming what cannot be held.
bool map_from_tiled(const TiledDocument& doc, TileMap& out, std::string& error);

// The checks of the map itself and its layers' kinds, before any tileset or gid is looked at.
bool check_tiled_map(const TiledDocument& doc, std::string& error);
// Our export's one-tile tileset of flag layers; only its first tile counts.
bool is_flags_tileset(const TiledTileset& t, int64_t tile_size);
