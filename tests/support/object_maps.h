// Maps with objects and properties for tests: every property type, strings that need every
// escape, names and values at their limits.
#pragma once

#include <string>

#include "map/tile_map.h"

// Quotes, backslashes, tabs, line ends (LF, CR LF), non-ASCII, and text that looks escaped.
extern const std::string kHostileText;

MapObject test_object(int32_t id, double x, double y, double width, double height);
// `map` with map properties and two groups whose objects hold every type, hostile strings and
// an empty name. Values are in their one form and numbers short, as Tiled writes them too.
TileMap with_objects(TileMap map);
// `map` with one object at every limit: the longest names, the most properties, the longest
// values.
TileMap with_longest_objects(TileMap map);
