// The yardsticks of map loading and saving: the least work the text format allows, with none
// of the real reader's checks nor the real writer's care for the old file.
#pragma once

#include <string>

#include "map/tile_map.h"

// Reads the whole file, then every number with std::from_chars into `map`'s cells.
bool bare_read_map(const std::string& path, TileMap& map);
// Formats with std::to_chars into a 64 KiB chunk, written out each time it fills, over the
// file itself.
bool bare_write_map(const TileMap& map, const std::string& path);
