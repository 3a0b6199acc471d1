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
// The map's object layers, bottom to top, as copies.
std::vector<Layer> object_layers_of(const TileMap& map);
// The map's object layer number `n` (0 the lowest).
Layer& object_layer_at(TileMap& map, size_t n);
// Replaces the map's object layers with `layers`, on top of its tile layers.
void set_object_layers(TileMap& map, std::vector<Layer> layers);
