// A grid value's colour (0xRRGGBB) as the palette index nearest to it, which the view, the
// value picker and the minimaps draw it in: a 256-colour screen has no other way to show it.
#pragma once

#include <allegro.h>

#include <cstdint>
#include <string>

#include "map/auto_rules.h"

// Allegro's bestfit_color: index 0, the transparent colour, is never chosen.
int value_colour(const RGB* palette, uint32_t rgb);
// The colour of `value` in `rules`, or the ink for a value the rule layer does not list.
int value_colour(const RGB* palette, const RuleLayer* rules, uint16_t value);
// The rule layer named `name` in `layers`, or null.
const RuleLayer* find_rule_layer(const RuleLayers& layers, const std::string& name);
