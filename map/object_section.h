// The map file's section of objects and properties, after the last cell, where readers that
// know only the cells never look. One record a line, fields split by one space, strings in
// double quotes with \\ \" \t \n \r escaped:
//
//   tilemap-objects 1
//   map-property TYPE "NAME" "VALUE"          the map's properties, in order
//   group "NAME"
//   object ID X Y WIDTH HEIGHT "NAME" "CLASS"  in the group above
//   property TYPE "NAME" "VALUE"              of the object above
//   end
//
// TYPE is string, int, float, bool, color or file; X, Y, WIDTH and HEIGHT are map pixels in
// the shortest text that reads back the same double. A map without objects and properties
// has no section, so its file is what it was before objects existed.
#pragma once

#include <string>

#include "map/number_reader.h"
#include "map/tile_map.h"

constexpr const char* kObjectSectionHeader = "tilemap-objects 1";
constexpr size_t kMaxSectionLine = 16384;  // above the longest record the limits allow

bool has_object_section(const TileMap& map);
// The section's text, starting with a line end (the cells end without one).
std::string object_section(const TileMap& map);
// Reads what follows the cells into `map`. Text there that does not start with the word
// tilemap-objects is ignored, as it always was; a section that does is read whole or refused,
// with its line and field in `error`, and so is one of another version. Lines may end in LF or
// CR LF after any white space, and blank lines may follow the end line.
bool read_object_section(NumberReader& in, TileMap& map, std::string& error);
