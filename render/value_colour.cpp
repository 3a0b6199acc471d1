/*
 * Turns a grid value's 0xRRGGBB colour into a palette index, after finding the value in a rule
 * layer's list.
 */
#include "render/value_colour.h"

#include "base/interface_colours.h"

int value_colour(const RGB* palette, uint32_t rgb) {
    // Takes the top six bits of each byte, Allegro's 0..63 range: 0xFF8000 gives 63, 32, 0.
    return bestfit_color(palette, int(rgb >> 18 & 63), int(rgb >> 10 & 63), int(rgb >> 2 & 63));
}

int value_colour(const RGB* palette, const RuleLayer* rules, uint16_t value) {
    if (rules)
        for (const GridValue& v : rules->values)
            if (v.value == value) return value_colour(palette, v.colour);
    return kInk;
}

const RuleLayer* find_rule_layer(const RuleLayers& layers, const std::string& name) {
    for (const RuleLayer& r : layers)
        if (r.name == name) return &r;
    return nullptr;
}
