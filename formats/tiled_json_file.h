// Tiled's JSON formats: the map and the tileset file (.json, .tsj), through nlohmann-json.
#pragma once

#include <cstdint>
#include <string>

#include "formats/tiled_document.h"
#include "formats/tiled_map.h"

std::string write_tiled_json(const TileMap& map, const TiledExport& options, int64_t& unmapped);

bool read_tiled_json(const std::string& text, const std::string& base_dir, TileMap& out,
                     std::string& error);

// A JSON tileset file's tileset; the firstgid is the map's, so it is left alone.
bool tileset_from_tsj(const std::string& text, TiledTileset& tileset, std::string& error);
