// The rules of an LDtk project over a sheet made from its tileset's image: the image lies at the
// sheet's top-left, so a tileset tile's pixels are a sheet cell's at the layer's tile size, and
// each rule tile's id becomes that cell's sheet index (its place in the rectangle stays).
#pragma once

#include <string>
#include <string_view>

#include "map/auto_rules.h"

// As read_ldtk_rules, ids mapped. False with a one-line reason, `layers` untouched, when the
// rules use more than one tileset, that tileset is not image_width x image_height, its tiles
// are not the size of the layer's cells, or a tile would not lie whole on one sheet cell.
bool read_ldtk_rules_for_sheet(std::string_view text, int image_width, int image_height, RuleLayers& layers,
                               std::string& error);
