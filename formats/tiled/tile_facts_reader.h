// Reading a tileset's tile facts from a TMX/TSX <tileset> element or a JSON tileset object.
#pragma once

#include <pugixml.hpp>
#include <nlohmann/json.hpp>

#include "formats/tiled/tile_facts.h"

void read_tile_facts(pugi::xml_node tileset, TiledTileFacts& facts);
void read_tile_facts(const nlohmann::json& tileset, TiledTileFacts& facts);
