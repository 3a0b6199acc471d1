// The map file's section of layers: the kinds, order, names and visibility of the map's layers
// and the flips of its cells. It comes right after the last cell, before the objects section
// (map/object_section.h): builds that know only the objects section ignore text after the
// cells that does not start with the word tilemap-objects, and the oldest read only the cells,
// so both still read the cells (and those that know objects lose them). One record a line, as
// map/section_lines.h reads them:
//
//   tilemap-layers 1
//   tiles VISIBILITY "NAME"    a tile layer        } one record a layer,
//   objects VISIBILITY         an object layer     } bottom to top
//   grid VISIBILITY "NAME" "RULES" SEED GROUP...            an integer grid      }
//   auto VISIBILITY "NAME" "RULES" "SOURCE" SEED GROUP...   an auto-layer        }
//   flips K DIGITS             flips of tile layer K
//   values L VALUE...          values of the grid at stack place L
//   laid L X Y TILE FLIPS ALPHA RULE CELL   a tile the rules laid on layer L
//   end
//
// VISIBILITY is shown or hidden. The tiles records are the header's layers, in the order of
// their cells; the objects records are the groups of the objects section, which must follow
// with one group each, in the same order (a group holds its layer's name and objects). K counts
// the tile layers from 0; each of DIGITS is one cell's flips, the kFlip* bits as 0-7, in the
// cells' order (x outer, y inner), 4096 a line. A layer's flips lines come together and cover
// its cells, layers in rising K; a layer without flipped cells has none. The layer records
// come first when written. A map of only the defaults (tile layers unnamed, all layers shown,
// object layers above the tile layers, no flips) has no section, so its file is what it was
// before layers had names.
//
// A grid or auto-layer record names the rule layer of the art it takes (RULES, "" for none),
// an auto-layer the grid it reads (SOURCE, a grid's NAME; grids are named, each name once),
// the SEED of the rules' chances, and zero or more uids of the optional rule groups turned on.
// L is a stack place, 0 the bottom, as the layer records list them. A grid's values (0..
// kMaxGridValue) go row by row, 1024 a line; its lines come together, grids in rising L, and
// cover its cells, or there are none and every value is 0. The laid records are a layer's
// output in drawing order, layers in rising L: X and Y the tile's top-left in map pixels, TILE
// its sheet index, FLIPS the kFlip* bits, ALPHA 0..1 in the shortest text that reads back the
// same float, RULE the uid of the rule that laid it and CELL its anchor cell, x + y * width.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/text_out.h"
#include "map/number_reader.h"
#include "map/section_lines.h"
#include "map/tile_map.h"

constexpr std::string_view kLayerSectionWord = "tilemap-layers";
constexpr size_t kFlipsPerLine = 4096;
constexpr size_t kValuesPerLine = 1024;

bool has_layer_section(const TileMap& map);
// The section's text, starting with a line end (the cells end without one).
void put_layer_section(TextOut& out, const TileMap& map);

// What a layers section gave of the stack, kept until the objects section has been read.
struct LayerPlan {
    bool given = false;
    std::vector<Layer> stack;  // bottom to top; object layers without their names and objects
};
// Reads the section whose first line, `header`, opens_section(kLayerSectionWord) found: the
// flips into `map`'s cells, the stack into `plan`. Read whole or refused with its line and
// field in `error`, and so is one of another version. Stops after the end line.
bool read_layer_section(NumberReader& in, std::string_view header, TileMap& map, LayerPlan& plan,
                        std::string& error);
// Gives `map`, its object layers read from the objects section, the stack of `plan` when there
// was one (moved out of it); refuses when the objects section has another number of groups.
bool place_layers(LayerPlan& plan, TileMap& map, std::string& error);
