// The limits of map objects and properties, checked wherever a map comes in (its file, Tiled's
// files, the editor's dialogs), and each type's one text form.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "map/map_objects.h"
#include "map/tile_map.h"

// Positions and sizes beyond this many pixels are refused: they keep float text exact.
constexpr double kMaxObjectCoordinate = 1e9;

// "string", "int", "float", "bool", "color", "file": Tiled's names.
const char* property_type_name(PropertyType type);
std::optional<PropertyType> property_type_named(std::string_view name);

bool valid_utf8(std::string_view text);

// Nothing, or why `name` cannot be a name or class (`what` names it in the reason).
bool check_name(std::string_view name, const char* what, std::string& error);
// `value` in its type's one form ("+7" as "7", "#FF0000" as "#ffff0000"), or false with the
// reason. Ints are 32-bit, floats finite, bools "true" or "false", colours "" or "#[aa]rrggbb".
bool canonical_value(PropertyType type, std::string_view value, std::string& out, std::string& error);
// Checks every name, value and limit of the map's objects and properties, puts each value in
// its one form. False with one line naming the first fault.
bool check_map_objects(TileMap& map, std::string& error);
// A fresh id: one above the largest in use, or 0 when the map holds kMaxObjects already.
int32_t next_object_id(const TileMap& map);
size_t object_count(const TileMap& map);
