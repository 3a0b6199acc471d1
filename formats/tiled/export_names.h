// The names our Tiled export gives, which the import looks for again.
#pragma once

constexpr const char* kSheetTilesetName = "sheet";
constexpr const char* kFlagsTilesetName = "flags";
// A flag layer is named after its map layer: "layer 0 solid" marks flags[0].
constexpr const char* kFlagLayerSuffix[2] = {" solid", " flag1"};
