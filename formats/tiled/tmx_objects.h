// Object groups and properties in TMX: <objectgroup> with Tiled 1.8's <object> (name, type,
// x, y, width, height, <point/>) and <properties> of typed <property> elements.
#pragma once

#include <pugixml.hpp>

#include <cstdint>
#include <string>

#include <cstdint>
#include <vector>

#include "map/layer.h"
#include "map/map_objects.h"

// Nothing for an empty list.
void add_tmx_properties(pugi::xml_node parent, const Properties& properties);
void add_tmx_object_group(pugi::xml_node map, const Layer& group, int64_t layer_id);

// `parent`'s <properties>, added to `out`; what they cannot be is refused, naming `owner`.
bool read_tmx_properties(pugi::xml_node parent, const std::string& owner, Properties& out, std::string& error);
// What the editor cannot hold (polygons, polylines, ellipses, text, tile objects, rotation,
// templates) is refused, naming the object; tile objects are taken when `tile_gids` is given,
// which gets each object's gid (0 for none).
bool read_tmx_object_group(pugi::xml_node node, Layer& out, std::string& error,
                           std::vector<uint32_t>* tile_gids = nullptr);
