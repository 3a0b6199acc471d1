// The checks of rule layers: a sound layer passes, and each fault is refused on one line
// naming the layer, the rule and the field, and where it lies.
#include "map/auto_rule_checks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>

namespace {

// Builds the one sound layer that every case starts from. Values 1 and 2 both belong to value
// group 1. Group 10 holds a single 3x3 rule with uid 11, whose two tile alternatives hold one tile
// and two tiles. Each case changes one field of this layer, so the expected message names just
// that field.
RuleLayers one_layer() {
    RuleLayer l;
    l.name = "walls";
    l.value_groups = {{1, "solid", 0x808080}};
    l.values = {{1, "wall", 0xffffff, 1}, {2, "water", 0x2040c0, 0}};
    AutoRule r;
    r.uid = 11;
    r.size = 3;
    // The nine entries fill the 3x3 square row by row, so index 4 is "row 2 column 2" in the
    // messages. They use values 1 and 2, -1, the any-value mark and its negation, and group 1, and
    // the checks accept all of them.
    r.pattern = {0, 1, 0, -1, 1, kPatternAnyValue, 0, -kPatternAnyValue, pattern_group(1)};
    r.tiles = {{{30, 0, 0}}, {{100, 0, 0}, {101, 1, 0}}};
    l.groups = {{10, "edges", true, false, {r}}};
    return {l};
}

// Reaches the only rule, uid 11, which sits at place {0, 0, 0}.
AutoRule& first_rule(RuleLayers& l) { return l[0].groups[0].rules[0]; }

TEST(RuleChecks, ASoundLayerPasses) {
    std::string reason;
    EXPECT_TRUE(rule_layers_valid(one_layer(), reason)) << reason;
    // An empty list of layers passes too.
    EXPECT_TRUE(rule_layers_valid({}, reason)) << reason;
}

TEST(RuleChecks, EachFaultIsRefusedNamingLayerRuleAndField) {
    using Edit = std::function<void(RuleLayers&)>;
    // Messages count layers from 1 and name a rule by its uid. RuleFaultPlace holds zero-based
    // layer, group and rule indexes instead.
    const std::string rule = "rule layer 1 \"walls\" rule 11: ";
    // Each case holds a trace label, one edit to the sound layer, the whole expected message and
    // the expected place. Where an edit breaks two rules at once, the message shows which check
    // runs first. For example, 65 copies of "walls" are refused for their count, not for their
    // repeated names. The place is left default only for that count.
    struct Case {
        const char* name;
        Edit edit;
        std::string reason;
        RuleFaultPlace place;
    } cases[] = {
        {"65 layers", [](RuleLayers& l) { l.resize(65, l[0]); }, "rule layers: 65 layers are more than 64", {}},
        {"1025 groups", [](RuleLayers& l) { l[0].groups.resize(1025); },
         "rule layer 1 \"walls\": 1025 groups are more than 1024", {0}},
        {"16385 rules in all", [](RuleLayers& l) { l[0].groups.resize(3, {1, "", true, false, std::vector<AutoRule>(8192)}); },
         "rule layer 1 \"walls\": more than 16384 rules in all layers", {0, 2}},
        {"1025 tiles in a rule", [](RuleLayers& l) { first_rule(l).tiles.push_back(std::vector<RuleTile>(1023)); },
         rule + "tiles: more than 1024", {0, 0, 0}},
        {"an empty name", [](RuleLayers& l) { l[0].name.clear(); }, "rule layer 1 \"\": the name is empty", {0}},
        {"a name of a newline", [](RuleLayers& l) { l[0].groups[0].name = "a\nb"; },
         "rule layer 1 \"walls\" group 10: the name is over 255 bytes or holds a control character", {0, 0}},
        {"two layers of a name", [](RuleLayers& l) { l.push_back(l[0]); },
         "rule layer 2 \"walls\": another layer has the name", {1}},
        {"tile size 0", [](RuleLayers& l) { l[0].tile_size = 0; }, "rule layer 1 \"walls\": tile size 0 is not in 1..256", {0}},
        {"tile pivot 2", [](RuleLayers& l) { l[0].tile_pivot_y = 2; },
         "rule layer 1 \"walls\": tile pivot 0 2 is not in 0..1", {0}},
        {"value 1000", [](RuleLayers& l) { l[0].values[1].value = 1000; },
         "rule layer 1 \"walls\" value 1000: the value is not in 1..999", {0}},
        {"value twice", [](RuleLayers& l) { l[0].values[1].value = 1; },
         "rule layer 1 \"walls\" value 1: the value is taken", {0}},
        {"a value of no group", [](RuleLayers& l) { l[0].values[1].group = 5; },
         "rule layer 1 \"walls\" value 2: group 5 is no value group of the layer", {0}},
        {"a colour past 0xffffff", [](RuleLayers& l) { l[0].value_groups[0].colour = 0x1000000; },
         "rule layer 1 \"walls\" value group 1: the colour is not 0xRRGGBB", {0}},
        {"rule uid twice", [](RuleLayers& l) { l[0].groups.push_back({20, "", true, false, {first_rule(l)}}); },
         rule + "uid: another rule of the layer has it", {0, 1, 0}},
        {"size 4", [](RuleLayers& l) { first_rule(l).size = 4; }, rule + "size 4 is not odd in 1..9", {0, 0, 0}},
        {"size 11", [](RuleLayers& l) { first_rule(l).size = 11; }, rule + "size 11 is not odd in 1..9", {0, 0, 0}},
        {"8 entries", [](RuleLayers& l) { first_rule(l).pattern.pop_back(); }, rule + "pattern: 8 entries, not 9",
         {0, 0, 0}},
        {"an unknown value", [](RuleLayers& l) { first_rule(l).pattern[4] = -3; },
         rule + "pattern row 2 column 2: -3 is no value or group of the layer", {0, 0, 0}},
        {"an unknown group", [](RuleLayers& l) { first_rule(l).pattern[0] = pattern_group(2); },
         rule + "pattern row 1 column 1: 3000 is no value or group of the layer", {0, 0, 0}},
        {"a number between", [](RuleLayers& l) { first_rule(l).pattern[0] = 2500; },
         rule + "pattern row 1 column 1: 2500 is no value or group of the layer", {0, 0, 0}},
        {"the least int", [](RuleLayers& l) { first_rule(l).pattern[0] = INT32_MIN; },
         rule + "pattern row 1 column 1: -2147483648 is no value or group of the layer", {0, 0, 0}},
        {"a tile past the sheet", [](RuleLayers& l) { first_rule(l).tiles[0][0].tile = 480; },
         rule + "tiles 1: tile 480 is past the sheet at tile size 16", {0, 0, 0}},
        {"a tile placed past the sheet", [](RuleLayers& l) { first_rule(l).tiles[1][1].row = 16; },
         rule + "tiles 2: tile 101 lies at 1,16, past the sheet's 30x16", {0, 0, 0}},
        {"an empty alternative", [](RuleLayers& l) { first_rule(l).tiles[1].clear(); }, rule + "tiles 2: none",
         {0, 0, 0}},
        {"chance not a number", [](RuleLayers& l) { first_rule(l).chance = std::nan(""); },
         rule + "chance nan is not in 0..1", {0, 0, 0}},
        {"alpha -0.5", [](RuleLayers& l) { first_rule(l).alpha = -0.5; }, rule + "alpha -0.5 is not in 0..1",
         {0, 0, 0}},
        {"modulo 0", [](RuleLayers& l) { first_rule(l).y_modulo = 0; }, rule + "y modulo 0 is not in 1..1024",
         {0, 0, 0}},
        {"offset past the modulo limit", [](RuleLayers& l) { first_rule(l).x_offset = -1025; },
         rule + "x offset -1025 is not in -1024..1024", {0, 0, 0}},
        {"perlin scale 0", [](RuleLayers& l) { first_rule(l).perlin_scale = 0; },
         rule + "perlin scale 0 is not above 0 and at most 10", {0, 0, 0}},
        {"perlin octaves 9", [](RuleLayers& l) { first_rule(l).perlin_octaves = 9; },
         rule + "perlin octaves 9 is not in 1..8", {0, 0, 0}},
        {"out of bounds 3", [](RuleLayers& l) { first_rule(l).out_of_bounds = 3; },
         rule + "out of bounds 3 is no value of the layer", {0, 0, 0}},
        {"a huge tile offset", [](RuleLayers& l) { first_rule(l).tile_y_offset = INT32_MAX; },
         rule + "tile y offset 2147483647 is not in -4096..4096", {0, 0, 0}},
        {"random min above max", [](RuleLayers& l) { first_rule(l).random_x_min = 1; },
         rule + "random x: the min is above the max", {0, 0, 0}},
    };
    // Numbers behind some cases. Groups of 1, 8192 and 8192 rules make 16385, which first passes
    // 16384 at group index 2, hence place {0, 2}. The rule's 1 + 2 tiles plus 1023 more make 1026,
    // past 1024. pattern_group(2) shows as 3000, and 2500, between groups, is refused as well. At
    // tile size 16 the sheet is 30 by 16, or 480 tiles, so index 480 is the first past it and row
    // 16 is one past the last row.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh layer, so one case's edit never carries into the next.
        RuleLayers layers = one_layer();
        c.edit(layers);
        std::string reason;
        RuleFaultPlace place;
        // The place is filled in alongside the reason and compared field by field.
        EXPECT_FALSE(rule_layers_valid(layers, reason, &place));
        EXPECT_EQ(reason, c.reason);
        EXPECT_EQ(place.layer, c.place.layer);
        EXPECT_EQ(place.group, c.place.group);
        EXPECT_EQ(place.rule, c.place.rule);
    }
}

}  // namespace
