// The map file's section of objects and properties, last in the file: after the cells and the
// layers section (map/layer_section.h), where readers that know only the cells never look. One
// record a line, as map/section_lines.h reads them:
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
#include <string_view>

#include "map/number_reader.h"
#include "map/section_lines.h"
#include "map/tile_map.h"

constexpr std::string_view kObjectSectionWord = "tilemap-objects";
constexpr const char* kObjectSectionHeader = "tilemap-objects 1";

bool has_object_section(const TileMap& map);
// The section's text, starting with a line end (the cells end without one).
std::string object_section(const TileMap& map);
// Reads the section whose first line, `header`, opens_section(kObjectSectionWord) found, into
// `map`: the object layers on top of its stack. It is read whole or refused, with its line and
// field in `error`, and so is one of another version. Blank lines may follow the end line.
bool read_object_section(NumberReader& in, std::string_view header, TileMap& map, std::string& error);
