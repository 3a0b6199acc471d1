// Rule layers as text (docs/rules.md): one record a line, a rule's pattern as rows of cells,
// what a field holds by default left out. What write gives, read takes back to the same rule
// layers, and writing them again gives the same bytes.
#pragma once

#include <string>
#include <string_view>

#include "map/auto_rules.h"

// Valid rule layers (rule_layers_valid) as text, ending in a line feed.
std::string rule_layers_text(const RuleLayers& layers);

// The rule layers of `text`, checked by rule_layers_valid; false with one line naming the text
// line, the rule and the field of the first fault, `out` untouched. Linear in the text's size,
// and no count grows past the limits before it is refused.
bool read_rule_layers_text(std::string_view text, RuleLayers& out, std::string& reason);
