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
