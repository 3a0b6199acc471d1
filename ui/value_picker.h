// A modal screen listing a grid's values, each with a swatch of its colour and its name; the
// value clicked becomes the one the painting tools lay.
#pragma once

#include <allegro.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "map/auto_rules.h"

// `rules` lists at least one value. Two columns of rows, a page at a time (PgUp and PgDn); the
// row of `current` is framed. A click with Shift held adds its value to `random_set` (marked)
// and keeps the picker open; a plain click after one adds its value too. Escape (or a stop
// request) returns nothing, the set emptied, once Escape is up, so that it does not also end
// the editor.
std::optional<uint16_t> pick_value(const RuleLayer& rules, const RGB* palette, uint16_t current,
                                   std::vector<uint16_t>& random_set);
