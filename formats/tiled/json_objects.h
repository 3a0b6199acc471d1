// Object groups and properties in Tiled's JSON: layers of type "objectgroup" with Tiled 1.8's
// objects (name, type, x, y, width, height, point) and "properties" lists of typed values.
#pragma once

#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

#include "map/layer.h"
#include "map/map_objects.h"

nlohmann::json json_properties(const Properties& properties);
nlohmann::json json_object_group(const Layer& group, int64_t layer_id);

// The "properties" of `object`, added to `out`; what they cannot be is refused, naming `owner`.
bool read_json_properties(const nlohmann::json& object, const std::string& owner, Properties& out,
                          std::string& error);
// What the editor cannot hold (polygons, polylines, ellipses, text, tile objects, rotation,
// templates) is refused, naming the object; tile objects are taken when `tile_gids` is given,
// which gets each object's gid (0 for none).
bool read_json_object_group(const nlohmann::json& layer, Layer& out, std::string& error,
                            std::vector<uint32_t>* tile_gids = nullptr);
