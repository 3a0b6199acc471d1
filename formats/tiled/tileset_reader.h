// Tilesets, the one home of their reading: written inside a map (a TMX <tileset> element or a
// JSON tileset object) or kept in a file of their own, which a map names by its `source`.
#pragma once

#include <pugixml.hpp>
#include <nlohmann/json.hpp>

#include <string>

#include "formats/tiled/document.h"

// A <tileset> element, as a map or a .tsx holds it; the firstgid is the map's, left alone.
bool read_tileset_element(pugi::xml_node node, TiledTileset& t, std::string& error);
// A JSON tileset object, as a map or a .json/.tsj holds it; the firstgid is left alone.
bool read_tileset_object(const nlohmann::json& j, TiledTileset& t, std::string& error);

// Reads `source` (relative to `base_dir` unless absolute): a .tsx, or Tiled's JSON tileset
// (.json, .tsj). Fills all of `tileset` but its firstgid.
bool read_tileset_file(const std::string& base_dir, const std::string& source,
                       TiledTileset& tileset, std::string& error);
