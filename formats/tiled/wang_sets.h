// Tiled's corner wang sets in a tileset, TSX (<wangsets><wangset type="corner">, <wangcolor>,
// <wangtile tileid wangid>) and JSON ("wangsets", "colors", "wangtiles"), as terrain sets,
// with the tiles' probabilities (<tile id probability>, "tiles"). A wangid lists eight
// values, top first and clockwise; a corner set uses the odd positions only.
#pragma once

#include <pugixml.hpp>
#include <nlohmann/json.hpp>

#include <string>

#include "map/terrain_set.h"

// The tileset's layout, to turn its tile ids into sheet indices.
struct WangTileset {
    int tile_size = 16;  // its tile width, which must equal its tile height
    int columns = 30;    // its tiles across; tile id i is at (i % columns, i / columns)
};

// The wang sets of a <tileset> element or a JSON tileset object. Edge and mixed sets,
// wangids of other than eight values, tiles past the sheet and malformed values are refused
// with one line naming them; `out` is replaced only on success. A set's tiles come out in the
// order of their sheet indices.
bool read_wang_sets(pugi::xml_node tileset, const WangTileset& layout, TerrainSets& out,
                    std::string& error);
bool read_wang_sets(const nlohmann::json& tileset, const WangTileset& layout, TerrainSets& out,
                    std::string& error);

// The sets of `sets` at `tile_size` into a tileset whose columns are the sheet's (480 / tile
// size): the tiles whose probability is not 1, then the wang sets. Nothing when there is none.
void write_wang_sets(pugi::xml_node tileset, const TerrainSets& sets, int tile_size);
void write_wang_sets(nlohmann::json& tileset, const TerrainSets& sets, int tile_size);

// A probability as Tiled would read back the same float: the fewest digits that do.
std::string probability_text(float p);
