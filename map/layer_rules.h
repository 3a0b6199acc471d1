// The tiles a map's integer grid or auto-layer lays by the rules it names: the rule layer of
// the art it takes (Layer::rules), run over its own values or, for an auto-layer, over those
// of the grid it names (Layer::source), with its seed and optional groups.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "map/auto_rules.h"
#include "map/tile_map.h"

// False with a one-line reason, `laid` untouched, when the layer names rules the art lacks or
// a grid the map lacks, or its grid does not fit the map. A layer that names no rules lays
// nothing. `opaque` is opaque_tiles() of the art at the rules' tile size.
// What the layer lays from: the rule layer (its place in `rules`) and the grid it reads; false
// with laid_by_rules' reasons. True with no rules for a layer that names none.
struct RulesInput {
    const RuleLayer* rules = nullptr;
    size_t rules_place = 0;
    const Layer* grid = nullptr;
};
bool rules_input(const TileMap& map, size_t place, const RuleLayers& rules, RulesInput& in, std::string& error);

bool laid_by_rules(const TileMap& map, size_t place, const RuleLayers& rules, const std::vector<bool>& opaque,
                   std::vector<AutoTile>& laid, std::string& error);
