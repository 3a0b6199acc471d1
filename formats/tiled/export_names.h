// The names our Tiled export gives, which the import looks for again.
#pragma once

#include <cstdint>
#include <string>

constexpr const char* kSheetTilesetName = "sheet";
constexpr const char* kFlagsTilesetName = "flags";
// Tile layer k when it has no name of its own: "layer 0" at the bottom.
inline std::string unnamed_layer_name(int64_t k) { return "layer " + std::to_string(k); }
// A flag layer is named after its map layer: "layer 0 solid" marks flags[0].
constexpr const char* kFlagLayerSuffix[2] = {" solid", " flag1"};
