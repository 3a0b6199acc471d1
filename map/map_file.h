// Saving and loading the map as a text file.
//
// Layout: width, height, layers and tile size, one per line; then for each
// layer, column by column (x outer, y inner), "index flag0 flag1 " per cell.
// Stored maps depend on this layout byte for byte. The layers' names, order and visibility,
// the cells' flips, and the grids' values and what the rules laid follow the last cell in a
// section of their own (map/layer_section.h),
// then objects and properties in theirs (map/object_section.h).
#pragma once

#include <string>

#include "base/atomic_file_set.h"
#include "map/tile_map.h"

// The tile picker divides by tile_size - 5, so smaller sizes break it.
constexpr int kMinTileSize = 6;
// Above this the editor's toolbar leaves no room for the map view.
constexpr int kMaxTileSize = 64;

// Writes `map` to the file `name`. On failure (also a map past the limits of
// map/grid_layer_checks.h) prints one line on stderr and returns false; the old file, if
// any, is left as it was.
// `failure`, when given, gets that line without its "tilemap: ".
bool save_map(const TileMap& map, const char* name, std::string* failure = nullptr);
// Replaces `out` with the file `name`, only if all of it is good. On failure
// prints one line on stderr and returns false, as save_map does.
bool load_map(const char* name, TileMap& out, std::string* failure = nullptr);

// The cores of the two above: no printing; on failure `error` gets the reason.
bool write_map(const TileMap& map, const std::string& path, std::string& error);
// write_map's file, added to `unit` to be replaced with the files beside it.
bool add_map(AtomicFileSet& unit, const TileMap& map, const std::string& path, std::string& error);
// `out` is replaced only on success.
bool read_map(const std::string& path, TileMap& out, std::string& error);
