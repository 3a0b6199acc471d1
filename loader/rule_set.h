// The rule layers behind a tm_rules (tilemap.h): the model's RuleLayers with what the rules
// read of the sheet, made once for each tile size the layers lay.
#pragma once

#include <map>
#include <vector>

#include "map/auto_rules.h"
#include "map/tile_art.h"
#include "tilemap/tilemap.h"

// Throws std::bad_alloc. `art` gives the sheet's pixels; its rules are not looked at.
tm_rules* adopt_rules(RuleLayers&& layers, const TileArt& art);
// The model behind `rules`.
const RuleLayers& rule_layers_of(const tm_rules& rules);
// opaque_tiles of the sheet at the tile size of `layer`, one of rules' layers.
const std::vector<bool>& opaque_of(const tm_rules& rules, const RuleLayer& layer);
