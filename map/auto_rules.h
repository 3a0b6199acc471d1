// Rules that lay tiles from an integer grid, LDtk's auto-layer rules: the values of a grid, the
// groups of rules over them, and the tiles the rules lay. Each rule layer is what an LDtk layer
// definition holds (an IntGrid layer's values and rules, or an AutoLayer's rules over another
// grid's values); a map's layer names the rule layer it takes by name.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One value a grid cell may hold (1..kMaxGridValue; 0 is an empty cell).
struct GridValue {
    int32_t value = 1;
    std::string name;         // "" when none was given
    uint32_t colour = 0;      // 0xRRGGBB
    int32_t group = 0;        // a GridValueGroup's uid, 0 for none
};

struct GridValueGroup {
    int32_t uid = 1;  // 1..kMaxGridValueGroup
    std::string name;
    uint32_t colour = 0;  // 0xRRGGBB
};

constexpr int32_t kMaxGridValue = 999;       // pattern entries of groups are (uid + 1) * 1000
constexpr int32_t kMaxGridValueGroup = 998;
// Pattern entries besides 0 (ignored), v (must be v) and -v (must not be v).
constexpr int32_t kPatternAnyValue = 1000001;  // any value but 0; its negation: an empty cell
constexpr int32_t pattern_group(int32_t group_uid) { return (group_uid + 1) * 1000; }

// A tile of a rule's rectangle: its sheet index and its place in the rectangle, in tiles from
// the rectangle's top-left (what a stamp's bounding box and pivot are worked out from).
struct RuleTile {
    int32_t tile = 0;
    int32_t column = 0;
    int32_t row = 0;
};

enum class RuleChecker : uint8_t { None, Horizontal, Vertical };
enum class RuleTileMode : uint8_t { Single, Stamp };

struct AutoRule {
    int32_t uid = 0;
    bool active = true;
    int32_t size = 1;              // odd, 1..kMaxPatternSize
    std::vector<int32_t> pattern;  // size * size entries, row by row
    std::vector<std::vector<RuleTile>> tiles;  // LDtk's tileRectsIds: the alternatives
    RuleTileMode mode = RuleTileMode::Single;
    double pivot_x = 0, pivot_y = 0;  // a stamp's, 0..1
    double chance = 1;                // 0..1
    bool break_on_match = true;
    bool flip_x = false, flip_y = false;
    int32_t x_modulo = 1, y_modulo = 1, x_offset = 0, y_offset = 0;
    RuleChecker checker = RuleChecker::None;
    bool perlin = false;
    int32_t perlin_seed = 0;
    double perlin_scale = 0.2;
    int32_t perlin_octaves = 2;
    std::optional<int32_t> out_of_bounds;  // the value read outside the grid; none: no match there
    int32_t tile_x_offset = 0, tile_y_offset = 0;  // pixels
    int32_t random_x_min = 0, random_x_max = 0, random_y_min = 0, random_y_max = 0;
    double alpha = 1;
};

struct AutoRuleGroup {
    int32_t uid = 0;
    std::string name;
    bool active = true;
    bool optional = false;  // off unless a map turns it on
    std::vector<AutoRule> rules;
};

constexpr int32_t kMaxPatternSize = 9;

struct RuleLayer {
    std::string name;          // what a map's layer names it by
    int32_t tile_size = 16;    // the cell size it lays tiles of, as a terrain set's
    double tile_pivot_x = 0, tile_pivot_y = 0;
    std::vector<GridValue> values;
    std::vector<GridValueGroup> value_groups;
    std::vector<AutoRuleGroup> groups;  // in evaluation order
};

using RuleLayers = std::vector<RuleLayer>;

// A tile a rule laid: its top-left in pixels from the map's (off the grid where offsets say),
// its sheet index, flips (kFlip* bits) and alpha, and which rule laid it at which cell.
struct AutoTile {
    int32_t x = 0, y = 0;
    int32_t tile = 0;
    uint8_t flips = 0;
    float alpha = 1;
    int32_t rule = 0;  // the rule's uid
    int32_t cell = 0;  // the anchor cell, x + y * width
};

inline bool operator==(const AutoTile& a, const AutoTile& b) {
    return a.x == b.x && a.y == b.y && a.tile == b.tile && a.flips == b.flips && a.alpha == b.alpha &&
           a.rule == b.rule && a.cell == b.cell;
}

inline bool operator==(const GridValue& a, const GridValue& b) {
    return a.value == b.value && a.name == b.name && a.colour == b.colour && a.group == b.group;
}
inline bool operator==(const GridValueGroup& a, const GridValueGroup& b) {
    return a.uid == b.uid && a.name == b.name && a.colour == b.colour;
}
inline bool operator==(const RuleTile& a, const RuleTile& b) {
    return a.tile == b.tile && a.column == b.column && a.row == b.row;
}
inline bool operator==(const AutoRule& a, const AutoRule& b) {
    return a.uid == b.uid && a.active == b.active && a.size == b.size && a.pattern == b.pattern &&
           a.tiles == b.tiles && a.mode == b.mode && a.pivot_x == b.pivot_x && a.pivot_y == b.pivot_y &&
           a.chance == b.chance && a.break_on_match == b.break_on_match && a.flip_x == b.flip_x &&
           a.flip_y == b.flip_y && a.x_modulo == b.x_modulo && a.y_modulo == b.y_modulo &&
           a.x_offset == b.x_offset && a.y_offset == b.y_offset && a.checker == b.checker &&
           a.perlin == b.perlin && a.perlin_seed == b.perlin_seed && a.perlin_scale == b.perlin_scale &&
           a.perlin_octaves == b.perlin_octaves && a.out_of_bounds == b.out_of_bounds &&
           a.tile_x_offset == b.tile_x_offset && a.tile_y_offset == b.tile_y_offset &&
           a.random_x_min == b.random_x_min && a.random_x_max == b.random_x_max &&
           a.random_y_min == b.random_y_min && a.random_y_max == b.random_y_max && a.alpha == b.alpha;
}
inline bool operator==(const AutoRuleGroup& a, const AutoRuleGroup& b) {
    return a.uid == b.uid && a.name == b.name && a.active == b.active && a.optional == b.optional &&
           a.rules == b.rules;
}
inline bool operator==(const RuleLayer& a, const RuleLayer& b) {
    return a.name == b.name && a.tile_size == b.tile_size && a.tile_pivot_x == b.tile_pivot_x &&
           a.tile_pivot_y == b.tile_pivot_y && a.values == b.values && a.value_groups == b.value_groups &&
           a.groups == b.groups;
}
