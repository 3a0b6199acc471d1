// A tileset kept in a file of its own, which a map names by its `source`.
#pragma once

#include <string>

#include "formats/tiled_document.h"

// Reads `source` (relative to `base_dir` unless absolute): a .tsx, or Tiled's JSON tileset
// (.json, .tsj). Fills all of `tileset` but its firstgid.
bool read_tileset_file(const std::string& base_dir, const std::string& source,
                       TiledTileset& tileset, std::string& error);
