// Tiled's XML formats: the map (.tmx) and the tileset file (.tsx), through pugixml.
#pragma once

#include <cstdint>
#include <string>

#include "formats/tiled_document.h"
#include "formats/tiled_map.h"

std::string write_tmx(const TileMap& map, const TiledExport& options, int64_t& unmapped);

bool read_tmx(const std::string& text, const std::string& base_dir, TileMap& out,
              std::string& error);

// A .tsx file's tileset; the firstgid is the map's, so it is left alone.
bool tileset_from_tsx(const std::string& text, TiledTileset& tileset, std::string& error);
