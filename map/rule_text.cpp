/*
 * Writes rule layers as indented, line-based text between the header "tilemap-rules 1" and an end
 * line, and parses that text back. A layer line is followed by its tile pivot, value groups,
 * values and rule groups. A rule line is followed by its pattern rows, one tiles line per
 * alternative, and only those keys of kRuleKeys that differ from their defaults. Reader scans the
 * text one non-blank line at a time, appending layers, groups and rules and noting the line each
 * began on, so that a fault rule_layers_valid finds later can be reported at a line.
 */
#include "map/rule_text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <type_traits>

#include "base/one_line.h"
#include "base/refusal.h"
#include "map/auto_rule_checks.h"
#include "map/section_lines.h"

namespace {

constexpr std::string_view kHeader = "tilemap-rules 1";

// to_chars with no format writes the shortest text that reads back to the same double.
void put_number(std::string& out, double v) {
    char text[32];
    const std::to_chars_result got = std::to_chars(text, text + sizeof text, v);
    out += ' ';
    out.append(text, got.ptr);
}
void put_number(std::string& out, int32_t v) { out += ' ' + std::to_string(v); }
// At least six lower-case hex digits after #, the seven-character form read_colour expects.
void put_colour(std::string& out, uint32_t colour) {
    char text[16];
    std::snprintf(text, sizeof text, " #%06x", unsigned(colour));
    out += text;
}
void put_bool(std::string& out, bool v) { out += v ? " true" : " false"; }

// Only the exact words true and false pass; "True" or "1" fails.
bool read_bool(Fields& f, bool& v) {
    std::string_view w;
    if (!f.word(w) || (w != "true" && w != "false")) return false;
    v = w == "true";
    return true;
}
bool read_colour(Fields& f, uint32_t& v) {
    std::string_view w;
    // Exactly # and six hex digits are checked before from_chars, so its base-16 parse cannot
    // fail: "#00ff80" gives 0x00ff80.
    if (!f.word(w) || w.size() != 7 || w[0] != '#') return false;
    for (char c : w.substr(1))
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    std::from_chars(w.data() + 1, w.data() + w.size(), v, 16);
    return true;
}

// A rule's fields after its pattern and tiles, in the order they are written. Each is left
// out when it holds its default, pairs when both do.
struct RuleKey {
    // The key word that opens the line.
    const char* name;
    // True when the rule holds this key's default, so write_rule leaves the line out.
    bool (*is_default)(const AutoRule&);
    // Appends the key's values, each after a space.
    void (*write)(std::string&, const AutoRule&);
    // Parses the values after the key word; false when one is malformed.
    bool (*read)(Fields&, AutoRule&);
};

template <class T>
bool read_pair(Fields& f, T& a, T& b) {
    // Doubles go through Fields::number and everything else through Fields::integer; both halves
    // must parse.
    if constexpr (std::is_same_v<T, double>) return f.number(a) && f.number(b);
    else return f.integer(a) && f.integer(b);
}

// A default-built rule, the baseline the perlin keys compare against.
const AutoRule kDefaultRule;

// The table's order is the written order, and each entry's index is its bit in
// Reader::rule_keys_seen_; reading accepts the keys in any order. break-on-match counts as default
// when true, so its line appears only as "break-on-match false".
const RuleKey kRuleKeys[] = {
    {"mode", [](const AutoRule& r) { return r.mode == RuleTileMode::Single; },
     [](std::string& o, const AutoRule& r) { o += r.mode == RuleTileMode::Stamp ? " stamp" : " single"; },
     [](Fields& f, AutoRule& r) {
         std::string_view w;
         if (!f.word(w) || (w != "stamp" && w != "single")) return false;
         r.mode = w == "stamp" ? RuleTileMode::Stamp : RuleTileMode::Single;
         return true;
     }},
    {"pivot", [](const AutoRule& r) { return r.pivot_x == 0 && r.pivot_y == 0; },
     [](std::string& o, const AutoRule& r) { put_number(o, r.pivot_x), put_number(o, r.pivot_y); },
     [](Fields& f, AutoRule& r) { return read_pair(f, r.pivot_x, r.pivot_y); }},
    {"chance", [](const AutoRule& r) { return r.chance == 1; },
     [](std::string& o, const AutoRule& r) { put_number(o, r.chance); },
     [](Fields& f, AutoRule& r) { return f.number(r.chance); }},
    {"break-on-match", [](const AutoRule& r) { return r.break_on_match; },
     [](std::string& o, const AutoRule& r) { put_bool(o, r.break_on_match); },
     [](Fields& f, AutoRule& r) { return read_bool(f, r.break_on_match); }},
    {"flip-x", [](const AutoRule& r) { return !r.flip_x; },
     [](std::string& o, const AutoRule& r) { put_bool(o, r.flip_x); },
     [](Fields& f, AutoRule& r) { return read_bool(f, r.flip_x); }},
    {"flip-y", [](const AutoRule& r) { return !r.flip_y; },
     [](std::string& o, const AutoRule& r) { put_bool(o, r.flip_y); },
     [](Fields& f, AutoRule& r) { return read_bool(f, r.flip_y); }},
    {"modulo", [](const AutoRule& r) { return r.x_modulo == 1 && r.y_modulo == 1; },
     [](std::string& o, const AutoRule& r) { put_number(o, r.x_modulo), put_number(o, r.y_modulo); },
     [](Fields& f, AutoRule& r) { return read_pair(f, r.x_modulo, r.y_modulo); }},
    {"offset", [](const AutoRule& r) { return r.x_offset == 0 && r.y_offset == 0; },
     [](std::string& o, const AutoRule& r) { put_number(o, r.x_offset), put_number(o, r.y_offset); },
     [](Fields& f, AutoRule& r) { return read_pair(f, r.x_offset, r.y_offset); }},
    {"checker", [](const AutoRule& r) { return r.checker == RuleChecker::None; },
     [](std::string& o, const AutoRule& r) {
         o += r.checker == RuleChecker::Horizontal ? " horizontal"
              : r.checker == RuleChecker::Vertical ? " vertical"
                                                   : " none";
     },
     [](Fields& f, AutoRule& r) {
         std::string_view w;
         if (!f.word(w)) return false;
         if (w == "none") r.checker = RuleChecker::None;
         else if (w == "horizontal") r.checker = RuleChecker::Horizontal;
         else if (w == "vertical") r.checker = RuleChecker::Vertical;
         else return false;
         return true;
     }},
    {"perlin", [](const AutoRule& r) { return !r.perlin; },
     [](std::string& o, const AutoRule& r) { put_bool(o, r.perlin); },
     [](Fields& f, AutoRule& r) { return read_bool(f, r.perlin); }},
    {"perlin-seed", [](const AutoRule& r) { return r.perlin_seed == kDefaultRule.perlin_seed; },
     [](std::string& o, const AutoRule& r) { put_number(o, r.perlin_seed); },
     [](Fields& f, AutoRule& r) { return f.integer(r.perlin_seed); }},
    {"perlin-scale", [](const AutoRule& r) { return r.perlin_scale == kDefaultRule.perlin_scale; },
     [](std::string& o, const AutoRule& r) { put_number(o, r.perlin_scale); },
     [](Fields& f, AutoRule& r) { return f.number(r.perlin_scale); }},
    {"perlin-octaves", [](const AutoRule& r) { return r.perlin_octaves == kDefaultRule.perlin_octaves; },
     [](std::string& o, const AutoRule& r) { put_number(o, r.perlin_octaves); },
     [](Fields& f, AutoRule& r) { return f.integer(r.perlin_octaves); }},
    {"out-of-bounds", [](const AutoRule& r) { return !r.out_of_bounds; },
     [](std::string& o, const AutoRule& r) { put_number(o, *r.out_of_bounds); },
     [](Fields& f, AutoRule& r) {
         // out_of_bounds is assigned only after the integer parses; the line is written only when
         // out_of_bounds holds a value.
         int32_t v;
         return f.integer(v) && (r.out_of_bounds = v, true);
     }},
    {"tile-offset", [](const AutoRule& r) { return r.tile_x_offset == 0 && r.tile_y_offset == 0; },
     [](std::string& o, const AutoRule& r) { put_number(o, r.tile_x_offset), put_number(o, r.tile_y_offset); },
     [](Fields& f, AutoRule& r) { return read_pair(f, r.tile_x_offset, r.tile_y_offset); }},
    {"random-x", [](const AutoRule& r) { return r.random_x_min == 0 && r.random_x_max == 0; },
     [](std::string& o, const AutoRule& r) { put_number(o, r.random_x_min), put_number(o, r.random_x_max); },
     [](Fields& f, AutoRule& r) { return read_pair(f, r.random_x_min, r.random_x_max); }},
    {"random-y", [](const AutoRule& r) { return r.random_y_min == 0 && r.random_y_max == 0; },
     [](std::string& o, const AutoRule& r) { put_number(o, r.random_y_min), put_number(o, r.random_y_max); },
     [](Fields& f, AutoRule& r) { return read_pair(f, r.random_y_min, r.random_y_max); }},
    {"alpha", [](const AutoRule& r) { return r.alpha == 1; },
     [](std::string& o, const AutoRule& r) { put_number(o, r.alpha); },
     [](Fields& f, AutoRule& r) { return f.number(r.alpha); }},
};
constexpr std::size_t kRuleKeyCount = sizeof kRuleKeys / sizeof kRuleKeys[0];
// rule_keys_seen_ shifts 1u by the key's index, so every index must stay below 32.
static_assert(kRuleKeyCount <= 32, "a rule's keys seen are bits of a u32");

// kRuleKeyCount for a key that is none of them.
std::size_t rule_key(std::string_view key) {
    // A linear search by name; an unknown key gives kRuleKeyCount, which record uses to send the
    // line on to the layer records.
    std::size_t k = 0;
    while (k < kRuleKeyCount && key != kRuleKeys[k].name) ++k;
    return k;
}

// ---- cells ----

std::string cell_text(int32_t entry) {
    // Zero is ".", the any-value marker is "*" and its negation "-*"; other entries are plain
    // integers, except group entries.
    if (entry == 0) return ".";
    if (entry == kPatternAnyValue) return "*";
    if (entry == -kPatternAnyValue) return "-*";
    // Widening to int64_t keeps the negation of the most negative int32_t from overflowing.
    const int64_t v = entry < 0 ? -int64_t(entry) : entry;
    const std::string sign = entry < 0 ? "-" : "";
    // A multiple of 1000 above kMaxGridValue prints as g followed by v/1000 - 1, so such a 3000
    // gives "g2" and -3000 gives "-g2".
    if (v > kMaxGridValue && v % 1000 == 0) return sign + "g" + std::to_string(v / 1000 - 1);
    return std::to_string(entry);
}

// Reverses cell_text: an optional leading -, then either "*" or an optional g followed by digits.
// A digit must come next, so "+5", "--5" and "g-1" are refused.
bool read_cell(std::string_view w, int32_t& entry) {
    if (w == ".") return entry = 0, true;
    const bool negative = !w.empty() && w[0] == '-';
    if (negative) w.remove_prefix(1);
    int32_t sign = negative ? -1 : 1;
    if (w == "*") return entry = sign * kPatternAnyValue, true;
    const bool group = !w.empty() && w[0] == 'g';
    if (group) w.remove_prefix(1);
    if (w.empty() || !std::isdigit(static_cast<unsigned char>(w[0]))) return false;
    int32_t v;
    const std::from_chars_result got = std::from_chars(w.data(), w.data() + w.size(), v);
    if (got.ptr != w.data() + w.size() || got.ec != std::errc()) return false;
    if (group) {
        // Group numbers run from 1 to kMaxGridValueGroup and are turned into pattern entries by
        // pattern_group before the sign is applied.
        if (v < 1 || v > kMaxGridValueGroup) return false;
        v = pattern_group(v);
    }
    return entry = sign * v, true;
}

// ---- writing ----

void write_tile(std::string& out, const RuleTile& t) {
    out += ' ' + std::to_string(t.tile);
    // The position is written only when either part is non-zero: tile 12 at column 1, row 0 is
    // written " 12@1,0".
    if (t.column != 0 || t.row != 0) out += '@' + std::to_string(t.column) + ',' + std::to_string(t.row);
}

// Writes the rule line, its pattern as rows of r.size cells, one tiles line per alternative, and
// then the keys not at their defaults.
void write_rule(std::string& out, const AutoRule& r) {
    out += "    rule " + std::to_string(r.uid);
    if (!r.active) out += " inactive";
    out += '\n';
    std::vector<std::string> cells;
    std::size_t width = 0;
    // Every cell is right-aligned to the widest cell text in the pattern, so the columns line up:
    // with "." and "-12" each cell takes three characters.
    for (int32_t e : r.pattern) width = std::max(width, (cells.emplace_back(cell_text(e))).size());
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // Every r.size cells a new row starts, indented six spaces; the other cells are separated
        // by one space before their padding.
        out += i % std::size_t(r.size) == 0 ? "      " : " ";
        out.append(width - cells[i].size(), ' ');
        out += cells[i];
        if ((i + 1) % std::size_t(r.size) == 0) out += '\n';
    }
    for (const std::vector<RuleTile>& alternative : r.tiles) {
        out += "      tiles";
        for (const RuleTile& t : alternative) write_tile(out, t);
        out += '\n';
    }
    for (const RuleKey& key : kRuleKeys) {
        if (key.is_default(r)) continue;
        out += "      ";
        out += key.name;
        key.write(out, r);
        out += '\n';
    }
}

// ---- reading ----

constexpr auto is_space = NumberReader::is_space;

// Parses a whole rules text held in a string_view; layers_ is built up as records arrive and is
// moved to the caller only when read succeeds.
class Reader {
public:
    Reader(std::string_view text, std::string& reason) : rest_(text), reason_(reason) {}
    bool read(RuleLayers& out);

private:
    bool next_line();
    bool record();
    bool layer_record(std::string_view key, Fields& f);
    bool rule_record(std::string_view key, Fields& f);
    bool pattern(AutoRule& r);
    bool tiles(Fields& f, AutoRule& r);

    // Prefixes the reason with the line number and with the rule, or failing that the layer, being
    // read.
    bool refuse(const std::string& why) {
        std::string where = "rules line " + std::to_string(number_);
        if (rule_) where += ", rule " + std::to_string(rule_->uid);
        else if (!layers_.empty()) where += ", layer " + quoted_excerpt(layers_.back().name);
        return fail(reason_, where + ": " + why);
    }
    bool bad_field(const Fields& f, const char* name) {
        return refuse(std::string(name) + ": field " + std::to_string(f.taken()) + " is malformed");
    }
    bool at_end(const Fields& f, const char* name) {
        return f.done() || refuse(std::string(name) + ": text after field " + std::to_string(f.taken()));
    }
    // The last group of the last layer, where rule lines attach; null before any group.
    AutoRuleGroup* group() {
        return layers_.empty() || layers_.back().groups.empty() ? nullptr : &layers_.back().groups.back();
    }

    // Where each layer, group and rule began, for the check's faults.
    struct GroupLines {
        int64_t line;
        std::vector<int64_t> rules;
    };
    struct LayerLines {
        int64_t line;
        std::vector<GroupLines> groups;
    };

    std::string_view rest_, line_;
    // Counts every line taken, blank ones included, so the numbers match the text.
    int64_t number_ = 0;
    std::string& reason_;
    RuleLayers layers_;
    std::vector<LayerLines> lines_;
    // The rule that tiles and key lines apply to. It is cleared before any layer, group or rule is
    // pushed, so it never points at an element a push may move.
    AutoRule* rule_ = nullptr;
    // Bit k is set once kRuleKeys[k] has been read for the current rule; each rule line resets it.
    uint32_t rule_keys_seen_ = 0;
    // Totals over all layers, held against kMaxRules and kMaxRuleTilesInAll.
    std::size_t rules_ = 0, tiles_ = 0;
};

// Skips lines that are empty once trimmed. The end loses any classic-locale white space, the start
// only spaces and tabs.
bool Reader::next_line() {
    while (!rest_.empty()) {
        const std::size_t end = rest_.find('\n');
        line_ = rest_.substr(0, end);
        // A last line without a line end takes the rest of the text.
        rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
        ++number_;
        while (!line_.empty() && is_space(line_.back())) line_.remove_suffix(1);
        while (!line_.empty() && (line_[0] == ' ' || line_[0] == '\t')) line_.remove_prefix(1);
        if (!line_.empty()) return true;
    }
    return false;
}

// The header must be the first non-blank line, records run up to an end line, and only blank lines
// may follow it.
bool Reader::read(RuleLayers& out) {
    if (!next_line()) return fail(reason_, "rules: the text is empty, without its header \"tilemap-rules 1\"");
    if (line_ != kHeader) return refuse("the header " + quoted_excerpt(line_) + " is not \"tilemap-rules 1\"");
    for (;;) {
        if (!next_line()) return fail(reason_, "rules: the text ends before its end line");
        if (line_ == "end") break;
        if (!record()) return false;
    }
    if (next_line()) return refuse("text after the end line");
    RuleFaultPlace place;
    std::string why;
    if (!rule_layers_valid(layers_, why, &place)) {
        int64_t at = 1;
        if (place.layer < lines_.size()) {
            const LayerLines& l = lines_[place.layer];
            at = l.line;
            if (place.group < l.groups.size()) {
                at = l.groups[place.group].line;
                if (place.rule < l.groups[place.group].rules.size()) at = l.groups[place.group].rules[place.rule];
            }
        }
        return fail(reason_, "rules line " + std::to_string(at) + ": " + why);
    }
    // out is left untouched on every failure.
    out = std::move(layers_);
    return true;
}

bool Reader::record() {
    Fields f(line_);
    std::string_view key;
    f.word(key);  // never empty: the line starts with no space
    if (key == "layer") {
        if (layers_.size() == kMaxRuleLayers) return refuse("more than " + std::to_string(kMaxRuleLayers) + " layers");
        rule_ = nullptr;
        RuleLayer l;
        if (!f.string(l.name) || !f.integer(l.tile_size)) return bad_field(f, "layer");
        if (!at_end(f, "layer")) return false;
        layers_.push_back(std::move(l));
        lines_.push_back({number_, {}});
        return true;
    }
    // Every record but layer needs a layer above it; the key shown in the reason is cut to 40
    // bytes and kept to one line.
    if (layers_.empty()) return refuse(one_line(std::string(key.substr(0, 40))) + ": no layer above it");
    if (key == "group") {
        RuleLayer& l = layers_.back();
        if (l.groups.size() == kMaxRuleGroups)
            return refuse("more than " + std::to_string(kMaxRuleGroups) + " groups in the layer");
        rule_ = nullptr;
        AutoRuleGroup& g = l.groups.emplace_back();
        lines_.back().groups.push_back({number_, {}});
        if (!f.integer(g.uid) || !f.string(g.name)) return bad_field(f, "group");
        std::string_view flag;
        // Each flag may appear once: a second "inactive" finds active already false and is refused
        // as malformed.
        while (!f.done()) {
            if (!f.word(flag)) return bad_field(f, "group");
            if (flag == "inactive" && g.active) g.active = false;
            else if (flag == "optional" && !g.optional) g.optional = true;
            else return bad_field(f, "group");
        }
        return true;
    }
    if (key == "rule") {
        AutoRuleGroup* g = group();
        if (!g) return refuse("rule: no group above it");
        rule_ = nullptr;
        if (rules_ == kMaxRules) return refuse("more than " + std::to_string(kMaxRules) + " rules in all layers");
        AutoRule r;
        std::string_view flag;
        // The only flag allowed after the id is inactive, and at most once.
        if (!f.integer(r.uid) || (!f.done() && (!f.word(flag) || flag != "inactive"))) return bad_field(f, "rule");
        if (!at_end(f, "rule")) return false;
        r.active = flag.empty();
        ++rules_;
        rule_ = &g->rules.emplace_back(std::move(r));
        rule_keys_seen_ = 0;
        lines_.back().groups.back().rules.push_back(number_);
        // The pattern rows follow the rule line directly and are read here, not as records.
        return pattern(*rule_);
    }
    // Keys that are neither rule keys nor tiles fall to the layer records, so tile-pivot,
    // value-group and value may also follow the rules of the last layer.
    if (key == "tiles" || rule_key(key) < kRuleKeyCount) {
        if (!rule_) return refuse(std::string(key) + ": no rule above it");
        return rule_record(key, f);
    }
    return layer_record(key, f);
}

bool Reader::layer_record(std::string_view key, Fields& f) {
    RuleLayer& l = layers_.back();
    if (key == "tile-pivot")
        return (read_pair(f, l.tile_pivot_x, l.tile_pivot_y) || bad_field(f, "tile-pivot")) && at_end(f, "tile-pivot");
    if (key == "value-group") {
        if (l.value_groups.size() == std::size_t(kMaxGridValueGroup))
            return refuse("value-group: more than " + std::to_string(kMaxGridValueGroup));
        // The group is added before its fields are read; a malformed line fails the whole read, so
        // the partial entry is never returned.
        GridValueGroup& g = l.value_groups.emplace_back();
        return (f.integer(g.uid) && f.string(g.name) && read_colour(f, g.colour)) ? at_end(f, "value-group")
                                                                                 : bad_field(f, "value-group");
    }
    if (key == "value") {
        if (l.values.size() == std::size_t(kMaxGridValue))
            return refuse("value: more than " + std::to_string(kMaxGridValue));
        GridValue& v = l.values.emplace_back();
        if (!f.integer(v.value) || !f.string(v.name) || !read_colour(f, v.colour)) return bad_field(f, "value");
        // An optional trailing "group N" ties the value to a value group; without it v.group stays
        // as constructed.
        if (!f.done()) {
            std::string_view w;
            if (!f.word(w) || w != "group" || !f.integer(v.group)) return bad_field(f, "value");
        }
        return at_end(f, "value");
    }
    return refuse("unknown record " + quoted_excerpt(key));
}

bool Reader::rule_record(std::string_view key, Fields& f) {
    AutoRule& r = *rule_;
    if (key == "tiles") return tiles(f, r);
    const std::size_t k = rule_key(key);
    const RuleKey& rk = kRuleKeys[k];
    // A key given twice in one rule is refused; tiles lines may repeat, each adding an
    // alternative.
    if (rule_keys_seen_ >> k & 1) return refuse(std::string(rk.name) + ": given twice");
    rule_keys_seen_ |= 1u << k;
    return (rk.read(f, r) || bad_field(f, rk.name)) && at_end(f, rk.name);
}

// Reads the rows after a rule line. The first row's cell count becomes r.size and must be odd, and
// every later row must match it: a first row "1 . *" sets 3.
bool Reader::pattern(AutoRule& r) {
    for (int32_t row = 0; row < r.size; ++row) {
        if (!next_line() || line_ == "end")
            return refuse("pattern: the rule ends before its row " + std::to_string(row + 1));
        std::string_view rest = line_;
        int32_t column = 0;
        while (!rest.empty()) {
            // Cells are split on runs of spaces; a tab inside a row stays part of a cell and fails
            // read_cell.
            const std::size_t end = rest.find(' ');
            const std::string_view w = rest.substr(0, end);
            rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
            while (!rest.empty() && rest[0] == ' ') rest.remove_prefix(1);
            // Counted before parsing, so an over-long row is refused at its first extra cell.
            if (++column > kMaxPatternSize)
                return refuse("pattern row " + std::to_string(row + 1) + ": more than " +
                              std::to_string(kMaxPatternSize) + " cells");
            int32_t entry;
            if (!read_cell(w, entry))
                return refuse("pattern row " + std::to_string(row + 1) + " column " + std::to_string(column) + ": " +
                              quoted_excerpt(w) + " is no cell (., N, -N, *, -*, gN, -gN)");
            r.pattern.push_back(entry);
        }
        if (row == 0) {
            r.size = column;
            if (column % 2 == 0)
                return refuse("pattern: " + std::to_string(column) + " cells a row, not an odd count of 1..9");
        } else if (column != r.size) {
            return refuse("pattern row " + std::to_string(row + 1) + ": " + std::to_string(column) + " cells, not " +
                          std::to_string(r.size));
        }
    }
    return true;
}

// Each tiles line becomes a new alternative of tile words, "N" or "N@C,R"; the limits per rule and
// across all rules are checked before each tile.
bool Reader::tiles(Fields& f, AutoRule& r) {
    std::size_t in_rule = 0;
    for (const std::vector<RuleTile>& a : r.tiles) in_rule += a.size();
    std::vector<RuleTile>& alternative = r.tiles.emplace_back();
    while (!f.done()) {
        if (in_rule == kMaxRuleTiles)
            return refuse("tiles: more than " + std::to_string(kMaxRuleTiles) + " in the rule");
        if (tiles_ == kMaxRuleTilesInAll)
            return refuse("tiles: more than " + std::to_string(kMaxRuleTilesInAll) + " in all rules");
        std::string_view w;
        if (!f.word(w)) return bad_field(f, "tiles");
        RuleTile t;
        const std::size_t at = w.find('@'), comma = w.find(',');
        auto number = [](std::string_view s, int32_t& v) {
            const std::from_chars_result got = std::from_chars(s.data(), s.data() + s.size(), v);
            return !s.empty() && got.ptr == s.data() + s.size() && got.ec == std::errc();
        };
        const bool placed = at != std::string_view::npos;
        // Without @ the whole word must be a number; with it, a comma must come after the @, with
        // column and row parsed between them and after the comma.
        if (!number(w.substr(0, at), t.tile) ||
            (placed && (comma == std::string_view::npos || comma < at ||
                        !number(w.substr(at + 1, comma - at - 1), t.column) || !number(w.substr(comma + 1), t.row))))
            return bad_field(f, "tiles");
        alternative.push_back(t);
        ++in_rule, ++tiles_;
    }
    // A tiles line with no tile is refused.
    return !alternative.empty() || refuse("tiles: none on the line");
}

}  // namespace

// Mirrors Reader. Layer lines start at the left, their records are indented two spaces, rule lines
// four and a rule's own lines six. tile-pivot is written only when non-zero, and a value's group
// only when not 0.
std::string rule_layers_text(const RuleLayers& layers) {
    std::string out(kHeader);
    out += '\n';
    for (const RuleLayer& l : layers) {
        out += "layer";
        put_string(out, l.name);
        put_number(out, l.tile_size);
        out += '\n';
        if (l.tile_pivot_x != 0 || l.tile_pivot_y != 0) {
            out += "  tile-pivot";
            put_number(out, l.tile_pivot_x), put_number(out, l.tile_pivot_y);
            out += '\n';
        }
        for (const GridValueGroup& g : l.value_groups) {
            out += "  value-group";
            put_number(out, g.uid);
            put_string(out, g.name);
            put_colour(out, g.colour);
            out += '\n';
        }
        for (const GridValue& v : l.values) {
            out += "  value";
            put_number(out, v.value);
            put_string(out, v.name);
            put_colour(out, v.colour);
            if (v.group != 0) out += " group", put_number(out, v.group);
            out += '\n';
        }
        for (const AutoRuleGroup& g : l.groups) {
            out += "  group";
            put_number(out, g.uid);
            put_string(out, g.name);
            if (!g.active) out += " inactive";
            if (g.optional) out += " optional";
            out += '\n';
            for (const AutoRule& r : g.rules) write_rule(out, r);
        }
    }
    out += "end\n";
    return out;
}

bool read_rule_layers_text(std::string_view text, RuleLayers& out, std::string& reason) {
    std::string why;
    // Reader writes into a local string, and reason receives it only on failure.
    if (!Reader(text, why).read(out)) return fail(reason, why);
    return true;
}
