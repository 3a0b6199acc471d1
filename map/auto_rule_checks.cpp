/*
 * Checks rule layers against the limits in auto_rule_checks.h and stops at the first fault.
 * Checker walks them twice. counts() first totals layers, groups, rules and tiles, so an oversized
 * set is refused before anything else in it is read. layers() then checks each layer's name and
 * calls layer(), which fills names_ with the layer's values and value-group uids before rule() and
 * tiles() check each rule against them. Each loop keeps at_ and where_ at its current position and
 * resets its index to SIZE_MAX on leaving, so fault() reports only the levels the fault lies in.
 */
#include "map/auto_rule_checks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "base/one_line.h"
#include "base/refusal.h"
#include "map/tile_sheet.h"

namespace {

// 17 significant digits let a double round-trip, so an out-of-range value such as
// 1.0000000000000002 is not printed as a bare 1.
std::string number_text(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

// The cast keeps bytes of 0x80 and up, such as UTF-8, from reading as negative and being refused.
// An empty name passes here; layers() refuses empty layer names on its own.
bool name_valid(const std::string& name) {
    return name.size() <= kMaxRuleName &&
           std::none_of(name.begin(), name.end(), [](char c) { return (unsigned char)c < 0x20 || c == 0x7f; });
}

// Both ends are inclusive; NaN and the infinities fail through isfinite.
bool in_range(double v, double lo, double hi) { return std::isfinite(v) && v >= lo && v <= hi; }

// The values and groups a layer's patterns may name.
struct LayerNames {
    std::set<int32_t> values, groups;
};

// 0 and ±kPatternAnyValue pass first; kPatternAnyValue is no multiple of 1000, so the group test
// below would refuse it. The absolute value is taken in 64 bits so that negating INT32_MIN cannot
// overflow. Up to kMaxGridValue an entry must be a value of the layer. Above that it must be a
// group entry: -3000 gives v = 3000, a multiple of 1000, so it names group 3000 / 1000 - 1 = 2.
bool entry_valid(int32_t entry, const LayerNames& names) {
    if (entry == 0 || entry == kPatternAnyValue || entry == -kPatternAnyValue) return true;
    const int64_t v = entry < 0 ? -int64_t(entry) : entry;
    if (v <= kMaxGridValue) return names.values.count(int32_t(v)) > 0;
    return v % 1000 == 0 && names.groups.count(int32_t(v / 1000 - 1)) > 0;
}

class Checker {
public:
    // `reason` and `*place` are written only when a fault is found; `place` may be null.
    Checker(std::string& reason, RuleFaultPlace* place) : reason_(reason), place_(place) {}

    bool layers(const RuleLayers& layers);

private:
    bool counts(const RuleLayers& layers);
    bool layer(const RuleLayer& layer);
    bool rule(const RuleLayer& layer, const AutoRule& rule);
    bool tiles(const RuleLayer& layer, const AutoRule& rule);

    // Copies the current position into `place` and prefixes the message with where_. Every check
    // returns this result at once, so the first fault ends the walk.
    bool fault(const std::string& what) {
        if (place_) *place_ = at_;
        return fail(reason_, where_ + what);
    }
    bool rule_fault(const AutoRule& rule, const std::string& what) {
        return fault(" rule " + std::to_string(rule.uid) + ": " + what);
    }
    // Integer fields convert to double exactly here, so one range check serves both kinds of
    // field.
    bool range(const AutoRule& r, const char* field, double v, double lo, double hi) {
        return in_range(v, lo, hi) || rule_fault(r, std::string(field) + " " + number_text(v) + " is not in " +
                                                        number_text(lo) + ".." + number_text(hi));
    }

    std::string& reason_;
    RuleFaultPlace* place_;
    RuleFaultPlace at_;
    // The message prefix; it reads "rule layers" while no single layer is being walked.
    std::string where_ = "rule layers";
    LayerNames names_;
};

// Sums are tested as `size > limit - total`, not `total + size > limit`. The total never passes
// the limit, so the subtraction cannot wrap. For example, with rules = 16000 and a group of 400
// rules, 400 > 16384 - 16000 = 384, so the group is refused.
bool Checker::counts(const RuleLayers& layers) {
    if (layers.size() > kMaxRuleLayers)
        return fault(": " + std::to_string(layers.size()) + " layers are more than " + std::to_string(kMaxRuleLayers));
    std::size_t rules = 0, tiles = 0;
    for (at_.layer = 0; at_.layer < layers.size(); ++at_.layer) {
        const RuleLayer& l = layers[at_.layer];
        where_ = "rule layer " + std::to_string(at_.layer + 1) + " " + quoted_excerpt(l.name);
        if (l.groups.size() > kMaxRuleGroups)
            return fault(": " + std::to_string(l.groups.size()) + " groups are more than " +
                         std::to_string(kMaxRuleGroups));
        for (at_.group = 0; at_.group < l.groups.size(); ++at_.group) {
            const std::vector<AutoRule>& group_rules = l.groups[at_.group].rules;
            if (group_rules.size() > kMaxRules - rules)
                return fault(": more than " + std::to_string(kMaxRules) + " rules in all layers");
            rules += group_rules.size();
            for (at_.rule = 0; at_.rule < group_rules.size(); ++at_.rule) {
                const AutoRule& r = group_rules[at_.rule];
                std::size_t n = 0;
                for (const std::vector<RuleTile>& alternative : r.tiles) {
                    if (alternative.size() > kMaxRuleTiles - n)
                        return rule_fault(r, "tiles: more than " + std::to_string(kMaxRuleTiles));
                    n += alternative.size();
                }
                if (n > kMaxRuleTilesInAll - tiles)
                    return rule_fault(r, "tiles: more than " + std::to_string(kMaxRuleTilesInAll) + " in all rules");
                tiles += n;
            }
            // Cleared so that a later fault at group or layer level does not report a stale rule
            // index.
            at_.rule = SIZE_MAX;
        }
        at_.group = SIZE_MAX;
    }
    // Leaves the position and prefix as they were at the start, for layers() to take over.
    at_.layer = SIZE_MAX;
    where_ = "rule layers";
    return true;
}

bool Checker::layers(const RuleLayers& layers) {
    if (!counts(layers)) return false;
    // Layer names must differ byte for byte.
    std::set<std::string> taken;
    for (at_.layer = 0; at_.layer < layers.size(); ++at_.layer) {
        const RuleLayer& l = layers[at_.layer];
        where_ = "rule layer " + std::to_string(at_.layer + 1) + " " + quoted_excerpt(l.name);
        // Tested before name_valid, which lets an empty name through.
        if (l.name.empty()) return fault(": the name is empty");
        if (!name_valid(l.name)) return fault(": the name is over 255 bytes or holds a control character");
        if (!taken.insert(l.name).second) return fault(": another layer has the name");
        if (!layer(l)) return false;
    }
    return true;
}

// The tile size is checked here, before any rule, so the division in tiles() never sees 0.
bool Checker::layer(const RuleLayer& l) {
    if (l.tile_size < 1 || l.tile_size > kMaxRuleTileSize)
        return fault(": tile size " + std::to_string(l.tile_size) + " is not in 1..256");
    if (!in_range(l.tile_pivot_x, 0, 1) || !in_range(l.tile_pivot_y, 0, 1))
        return fault(": tile pivot " + number_text(l.tile_pivot_x) + " " + number_text(l.tile_pivot_y) +
                     " is not in 0..1");
    // Cleared per layer, so one layer's values and groups never make another layer's pattern
    // entries valid.
    names_ = {};
    // Value groups are taken before values, so a value's group can be looked up in names_.groups.
    for (const GridValueGroup& g : l.value_groups) {
        const std::string at = " value group " + std::to_string(g.uid) + ": ";
        if (g.uid < 1 || g.uid > kMaxGridValueGroup)
            return fault(at + "the uid is not in 1.." + std::to_string(kMaxGridValueGroup));
        if (!names_.groups.insert(g.uid).second) return fault(at + "the uid is taken");
        if (!name_valid(g.name)) return fault(at + "the name is over 255 bytes or holds a control character");
        // The colour must fit in 24 bits.
        if (g.colour > 0xffffff) return fault(at + "the colour is not 0xRRGGBB");
    }
    for (const GridValue& v : l.values) {
        const std::string at = " value " + std::to_string(v.value) + ": ";
        if (v.value < 1 || v.value > kMaxGridValue)
            return fault(at + "the value is not in 1.." + std::to_string(kMaxGridValue));
        if (!names_.values.insert(v.value).second) return fault(at + "the value is taken");
        if (!name_valid(v.name)) return fault(at + "the name is over 255 bytes or holds a control character");
        if (v.colour > 0xffffff) return fault(at + "the colour is not 0xRRGGBB");
        if (v.group != 0 && !names_.groups.count(v.group))
            return fault(at + "group " + std::to_string(v.group) + " is no value group of the layer");
    }
    // Both sets are local, so group and rule uids need only be unique within one layer. A group
    // uid of 0 is allowed.
    std::set<int32_t> group_uids, rule_uids;
    for (at_.group = 0; at_.group < l.groups.size(); ++at_.group) {
        const AutoRuleGroup& g = l.groups[at_.group];
        const std::string at = " group " + std::to_string(g.uid) + ": ";
        if (g.uid < 0) return fault(at + "the uid is negative");
        if (!group_uids.insert(g.uid).second) return fault(at + "the uid is taken");
        if (!name_valid(g.name)) return fault(at + "the name is over 255 bytes or holds a control character");
        for (at_.rule = 0; at_.rule < g.rules.size(); ++at_.rule) {
            const AutoRule& r = g.rules[at_.rule];
            if (r.uid < 0) return rule_fault(r, "uid: it is negative");
            if (!rule_uids.insert(r.uid).second) return rule_fault(r, "uid: another rule of the layer has it");
            if (!rule(l, r)) return false;
        }
        at_.rule = SIZE_MAX;
    }
    at_.group = SIZE_MAX;
    return true;
}

bool Checker::rule(const RuleLayer& l, const AutoRule& r) {
    // Checked before the pattern, so size * size below is at most 81.
    if (r.size < 1 || r.size > kMaxPatternSize || r.size % 2 == 0)
        return rule_fault(r, "size " + std::to_string(r.size) + " is not odd in 1..9");
    if (r.pattern.size() != std::size_t(r.size) * std::size_t(r.size))
        return rule_fault(r, "pattern: " + std::to_string(r.pattern.size()) + " entries, not " +
                                 std::to_string(r.size * r.size));
    // Positions are reported from 1. For size 3, entry i = 5 is row 5 / 3 + 1 = 2, column 5 % 3 +
    // 1 = 3.
    for (std::size_t i = 0; i < r.pattern.size(); ++i)
        if (!entry_valid(r.pattern[i], names_))
            return rule_fault(r, "pattern row " + std::to_string(i / std::size_t(r.size) + 1) + " column " +
                                     std::to_string(i % std::size_t(r.size) + 1) + ": " +
                                     std::to_string(r.pattern[i]) + " is no value or group of the layer");
    if (!tiles(l, r)) return false;
    if (r.mode != RuleTileMode::Single && r.mode != RuleTileMode::Stamp) return rule_fault(r, "mode: unknown");
    if (r.checker != RuleChecker::None && r.checker != RuleChecker::Horizontal && r.checker != RuleChecker::Vertical)
        return rule_fault(r, "checker: unknown");
    if (!range(r, "pivot x", r.pivot_x, 0, 1) || !range(r, "pivot y", r.pivot_y, 0, 1) ||
        !range(r, "chance", r.chance, 0, 1) || !range(r, "alpha", r.alpha, 0, 1) ||
        !range(r, "x modulo", r.x_modulo, 1, kMaxRuleModulo) || !range(r, "y modulo", r.y_modulo, 1, kMaxRuleModulo) ||
        !range(r, "x offset", r.x_offset, -kMaxRuleModulo, kMaxRuleModulo) ||
        !range(r, "y offset", r.y_offset, -kMaxRuleModulo, kMaxRuleModulo))
        return false;
    // in_range lets 0 through, so a scale of 0 is refused separately.
    if (!in_range(r.perlin_scale, 0, kMaxPerlinScale) || r.perlin_scale == 0)
        return rule_fault(r, "perlin scale " + number_text(r.perlin_scale) + " is not above 0 and at most " +
                                 number_text(kMaxPerlinScale));
    if (!range(r, "perlin octaves", r.perlin_octaves, 1, kMaxPerlinOctaves)) return false;
    // 0, an empty cell, is allowed here even though it is not in names_.values.
    if (r.out_of_bounds && *r.out_of_bounds != 0 && !names_.values.count(*r.out_of_bounds))
        return rule_fault(r, "out of bounds " + std::to_string(*r.out_of_bounds) + " is no value of the layer");
    // The six pixel offsets share one bound and one message form; min and max are compared after
    // each is in range.
    const struct {
        const char* field;
        int32_t v;
    } offsets[] = {{"tile x offset", r.tile_x_offset}, {"tile y offset", r.tile_y_offset},
                   {"random x min", r.random_x_min},   {"random x max", r.random_x_max},
                   {"random y min", r.random_y_min},   {"random y max", r.random_y_max}};
    for (const auto& o : offsets)
        if (!range(r, o.field, o.v, -kMaxRuleTileOffset, kMaxRuleTileOffset)) return false;
    if (r.random_x_min > r.random_x_max) return rule_fault(r, "random x: the min is above the max");
    if (r.random_y_min > r.random_y_max) return rule_fault(r, "random y: the min is above the max");
    return true;
}

bool Checker::tiles(const RuleLayer& l, const AutoRule& r) {
    // Whole tiles only: the sheet size is divided by the tile size with integer division, and any
    // remainder is dropped.
    const int32_t columns = kSheetWidth / l.tile_size, rows = kSheetHeight / l.tile_size;
    for (std::size_t a = 0; a < r.tiles.size(); ++a) {
        const std::string at = "tiles " + std::to_string(a + 1) + ": ";
        // Each alternative needs at least one tile. A rule with no alternatives at all passes this
        // loop.
        if (r.tiles[a].empty()) return rule_fault(r, at + "none");
        for (const RuleTile& t : r.tiles[a]) {
            if (!tile_on_sheet(t.tile, l.tile_size))
                return rule_fault(r, at + "tile " + std::to_string(t.tile) + " is past the sheet at tile size " +
                                         std::to_string(l.tile_size));
            if (t.column < 0 || t.column >= columns || t.row < 0 || t.row >= rows)
                return rule_fault(r, at + "tile " + std::to_string(t.tile) + " lies at " + std::to_string(t.column) +
                                         "," + std::to_string(t.row) + ", past the sheet's " +
                                         std::to_string(columns) + "x" + std::to_string(rows));
        }
    }
    return true;
}

}  // namespace

// A fresh Checker per call, so no position or names carry over from an earlier check.
bool rule_layers_valid(const RuleLayers& layers, std::string& reason, RuleFaultPlace* place) {
    return Checker(reason, place).layers(layers);
}
