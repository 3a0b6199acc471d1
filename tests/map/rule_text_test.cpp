// The text of rule layers: random valid layers written and read back the same (and written
// again to the same bytes), the documented example read as it says, and every malformed or
// hostile text refused on one line naming the line, the rule and the field.
#include "map/rule_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <random>
#include <sstream>

#include "map/auto_rule_checks.h"
#include "map/tile_sheet.h"

namespace {

class RandomRules {
public:
    explicit RandomRules(uint32_t seed) : rng_(seed) {}

    RuleLayers layers() {
        // Zero to three layers, so an empty list of layers also goes through the round trip. Each
        // name starts with its index and may end in awkward characters.
        RuleLayers out(pick(0, 3));
        for (size_t i = 0; i < out.size(); ++i) out[i] = layer("layer " + std::to_string(i) + name());
        return out;
    }

private:
    // uniform_int_distribution includes both ends, so pick(0, 1) gives 0 or 1.
    int32_t pick(int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng_); }
    bool coin() { return pick(0, 1) == 1; }
    // Often the default, else the round numbers and full-precision doubles of lo..hi.
    double fraction(double fallback, double lo = 0, double hi = 1) {
        // Two cases in five give the fallback and one gives hi or the midpoint. The other two draw
        // from [lo, hi). For fraction(0) that is 0, 1, 0.5 or an arbitrary double.
        switch (pick(0, 4)) {
            case 0: case 1: return fallback;
            case 2: return pick(0, 1) ? hi : lo + (hi - lo) / 2;
            default: return std::uniform_real_distribution<double>(lo, hi)(rng_);
        }
    }
    // The fallback half the time, else any value in lo..hi inclusive.
    int32_t maybe(int32_t fallback, int32_t lo, int32_t hi) { return coin() ? fallback : pick(lo, hi); }
    std::string name() {
        // Holds a space, quote, backslash and other punctuation the format may treat specially,
        // plus two bytes above 127. Each character is one byte drawn alone, so a name can hold
        // either byte without the other.
        static const std::string letters = "aZ9 \"\\#.-*@,\xc3\xa9";
        // Names are 0 to 6 bytes long, so empty names occur.
        std::string s(size_t(pick(0, 6)), ' ');
        for (char& c : s) c = letters[size_t(pick(0, int32_t(letters.size()) - 1))];
        return s;
    }

    RuleLayer layer(const std::string& layer_name) {
        RuleLayer l;
        l.name = layer_name;
        // Sizes from 1 to 256, the tile-size range the reader accepts.
        static const int32_t sizes[] = {1, 8, 16, 24, 32, 256};
        l.tile_size = sizes[pick(0, 5)];
        l.tile_pivot_x = fraction(0), l.tile_pivot_y = fraction(0);
        // Collects every cell a pattern may use. Patterns then name only values and groups this
        // layer defines, which the reader checks (see the unknown value and group cases).
        std::vector<int32_t> entries = {0, kPatternAnyValue, -kPatternAnyValue};
        // Group uids rise by 1..600 from 1, so they never repeat, and their number varies from
        // seed to seed.
        for (int32_t uid = 1; uid <= kMaxGridValueGroup; uid += pick(1, 600)) {
            l.value_groups.push_back({uid, name(), uint32_t(pick(0, 0xffffff))});
            entries.push_back(pattern_group(uid)), entries.push_back(-pattern_group(uid));
        }
        // Values start at 1..5 and rise by 1..400, so each is distinct and positive, and its
        // negation goes into the pattern entries.
        for (int32_t v = pick(1, 5); v <= kMaxGridValue; v += pick(1, 400)) {
            // Parsed as (empty || coin()) ? 0 : uid. With no groups the coin is not drawn, which
            // shifts every later draw for that seed.
            const int32_t group = l.value_groups.empty() || coin() ? 0 : l.value_groups[size_t(pick(0, int32_t(l.value_groups.size()) - 1))].uid;
            l.values.push_back({v, name(), uint32_t(pick(0, 0xffffff)), group});
            entries.push_back(v), entries.push_back(-v);
        }
        // Each rule adds 1..1000 to this, so rule uids strictly increase across all groups of a
        // layer and the first is at least 1.
        int32_t rule_uid = pick(0, 3);
        for (int32_t g = 0, groups = pick(0, 3); g < groups; ++g) {
            // Group g takes a uid in g*7..g*7+6, e.g. 7..13 for g = 1, so group uids are distinct
            // and increasing.
            AutoRuleGroup group{g * 7 + pick(0, 6), name(), coin(), coin(), {}};
            for (int32_t r = 0, rules = pick(0, 4); r < rules; ++r)
                group.rules.push_back(rule(l, rule_uid += pick(1, 1000), entries));
            l.groups.push_back(group);
        }
        return l;
    }

    AutoRule rule(const RuleLayer& l, int32_t uid, const std::vector<int32_t>& entries) {
        AutoRule r;
        r.uid = uid;
        r.active = coin();
        // An odd side from 1 to 9, e.g. pick 2 gives a 5 x 5 pattern of 25 cells.
        r.size = 2 * pick(0, 4) + 1;
        for (int32_t i = 0; i < r.size * r.size; ++i) r.pattern.push_back(entries[size_t(pick(0, int32_t(entries.size()) - 1))]);
        // Integer division: at tile size 16 this is the sheet's width and height in tiles, the
        // bounds for the offsets below.
        const int32_t columns = kSheetWidth / l.tile_size, rows = kSheetHeight / l.tile_size;
        // Zero to three alternatives, each of one to four tiles. The first tile of each sits at
        // column 0, row 0, and later ones at any column and row of the sheet.
        r.tiles.resize(size_t(pick(0, 3)));
        for (std::vector<RuleTile>& alternative : r.tiles)
            for (int32_t t = 0, n = pick(1, 4); t < n; ++t)
                alternative.push_back({pick(0, tiles_in_sheet(l.tile_size) - 1), t == 0 ? 0 : pick(0, columns - 1),
                                       t == 0 ? 0 : pick(0, rows - 1)});
        r.mode = coin() ? RuleTileMode::Single : RuleTileMode::Stamp;
        r.pivot_x = fraction(0), r.pivot_y = fraction(0);
        r.chance = fraction(1);
        r.break_on_match = coin(), r.flip_x = coin(), r.flip_y = coin();
        r.x_modulo = maybe(1, 1, kMaxRuleModulo), r.y_modulo = maybe(1, 1, kMaxRuleModulo);
        r.x_offset = maybe(0, -kMaxRuleModulo, kMaxRuleModulo), r.y_offset = maybe(0, -kMaxRuleModulo, kMaxRuleModulo);
        // A cast of 0, 1 or 2.
        r.checker = RuleChecker(pick(0, 2));
        r.perlin = coin();
        r.perlin_seed = maybe(0, INT32_MIN, INT32_MAX);
        // One time in five the scale is 1e-300, a tiny positive double that must survive the text
        // exactly. Otherwise it lies between 1e-9 and kMaxPerlinScale or is the fallback 0.2.
        r.perlin_scale = pick(0, 5) == 0 ? 1e-300 : fraction(0.2, 1e-9, kMaxPerlinScale);
        r.perlin_octaves = maybe(2, 1, kMaxPerlinOctaves);
        // Left at its default half the time. When set, it is 0 on heads or when the layer has no
        // values, else the layer's first value.
        if (coin()) r.out_of_bounds = coin() || l.values.empty() ? 0 : l.values[0].value;
        r.tile_x_offset = maybe(0, -kMaxRuleTileOffset, kMaxRuleTileOffset);
        r.tile_y_offset = maybe(0, -kMaxRuleTileOffset, kMaxRuleTileOffset);
        // The minimum is at most 0 and the maximum at least 0, so min never exceeds max.
        r.random_x_min = maybe(0, -kMaxRuleTileOffset, 0), r.random_x_max = maybe(0, 0, kMaxRuleTileOffset);
        r.random_y_min = maybe(0, -kMaxRuleTileOffset, 0), r.random_y_max = maybe(0, 0, kMaxRuleTileOffset);
        r.alpha = fraction(1);
        return r;
    }

    // Shared by every draw. Reordering any call changes all later values of every seed.
    std::mt19937 rng_;
};

TEST(RuleText, RandomLayersReadBackTheSameAndWriteTheSameBytes) {
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE(seed);
        const RuleLayers layers = RandomRules(seed).layers();
        std::string reason;
        ASSERT_TRUE(rule_layers_valid(layers, reason)) << reason;
        const std::string text = rule_layers_text(layers);
        RuleLayers back;
        ASSERT_TRUE(read_rule_layers_text(text, back, reason)) << reason << "\n" << text;
        // Equality after the round trip requires every double, name byte and uid to come back
        // exact.
        EXPECT_TRUE(back == layers) << text;
        // Writing the read-back layers again must give the same bytes, so the writer's output
        // depends only on the layers.
        EXPECT_EQ(rule_layers_text(back), text);
    }
}

TEST(RuleText, EveryCutOfAWrittenTextIsRefusedOnOneLine) {
    std::string text;
    // Takes the first seed whose text reaches 2000 bytes, so the cuts below cover several layers,
    // groups and rules.
    for (uint32_t seed = 1; text.size() < 2000; ++seed) text = rule_layers_text(RandomRules(seed).layers());
    // Every prefix from 0 bytes up to two bytes short of the whole is tried. The cut that drops
    // only the last byte is not.
    for (size_t n = 0; n + 1 < text.size(); ++n) {
        RuleLayers out;
        std::string reason;
        ASSERT_FALSE(read_rule_layers_text(std::string_view(text).substr(0, n), out, reason)) << n;
        EXPECT_EQ(reason.find('\n'), std::string::npos) << reason;
        // A refused text leaves the output empty, not partly filled.
        EXPECT_TRUE(out.empty());
    }
}

// The example of docs/rules.md, which must read as it says and be written as it is shown.
TEST(RuleText, TheDocumentedExampleReadsAsItSays) {
    // docs/rules.md is looked up beside the file that TILEMAP_README names.
    std::ifstream doc(std::string(TILEMAP_README).substr(0, std::string(TILEMAP_README).rfind('/')) + "/docs/rules.md");
    std::string line, text;
    bool inside = false;
    while (std::getline(doc, line)) {
        // The example is a block indented by four spaces, from its header line through "    end".
        // substr(4) drops that indent.
        inside = inside || line == "    tilemap-rules 1";
        if (inside) text += line.substr(4) + "\n";
        if (inside && line == "    end") break;
    }
    RuleLayers layers;
    std::string reason;
    ASSERT_TRUE(read_rule_layers_text(text, layers, reason)) << reason;
    // The writer must reproduce the documented text byte for byte, not just something equivalent.
    EXPECT_EQ(rule_layers_text(layers), text);
    ASSERT_EQ(layers.size(), 1u);
    const RuleLayer& l = layers[0];
    EXPECT_EQ(l.tile_pivot_x, 0.5);
    EXPECT_TRUE(l.values[0] == (GridValue{1, "wall", 0xffffff, 1}));
    ASSERT_EQ(l.groups.size(), 2u);
    EXPECT_FALSE(l.groups[1].active);
    EXPECT_TRUE(l.groups[1].optional);
    const AutoRule& edges = l.groups[0].rules[0];
    EXPECT_EQ(edges.pattern, (std::vector<int32_t>{0, 1, 0, -1, 1, kPatternAnyValue, 0, -kPatternAnyValue, 2000}));
    EXPECT_EQ(edges.tiles.size(), 2u);
    EXPECT_EQ(edges.chance, 0.5);
    EXPECT_TRUE(edges.flip_x);
    const AutoRule& stamp = l.groups[0].rules[1];
    EXPECT_FALSE(stamp.active);
    EXPECT_EQ(stamp.mode, RuleTileMode::Stamp);
    // The fourth tile of the first alternative: tile 131 at column 1, row 1 of the stamp.
    EXPECT_TRUE(stamp.tiles[0][3] == (RuleTile{131, 1, 1}));

    // Indented by tabs, lines ending in white space and CR LF, blank lines between: the same.
    std::string loose = "\r\n";
    for (std::istringstream in(text); std::getline(in, line);) {
        const size_t indent = line.find_first_not_of(' ');
        // Two leading spaces become one tab, e.g. a six-space rule field gets three tabs. Each
        // line gets a trailing space, tab and CR LF, then a blank line, and the text also starts
        // with CR LF.
        loose += std::string(indent / 2, '\t') + line.substr(indent) + " \t\r\n\n";
    }
    RuleLayers same;
    ASSERT_TRUE(read_rule_layers_text(loose, same, reason)) << reason;
    EXPECT_TRUE(same == layers);
}

TEST(RuleText, MalformedAndHostileTextIsRefusedNamingLineRuleAndField) {
    // Line 5 is the rule, 6 its pattern; `body` follows it.
    auto rule = [](const std::string& pattern, const std::string& body = "") {
        // The layer defines value 1 and no groups, so "7" and "-g5" in a pattern name nothing of
        // it.
        return "tilemap-rules 1\nlayer \"a\" 16\n  value 1 \"v\" #000000\n  group 1 \"g\"\n    rule 3\n" + pattern +
               body + "end\n";
    };
    std::string million = "tilemap-rules 1\nlayer \"a\" 16\ngroup 1 \"g\"\n";
    for (int i = 0; i < 1000000; ++i) million += "rule " + std::to_string(i) + "\n.\n";
    million += "end\n";
    std::string many_cells = rule(".\n");
    // The first ".\n" is the pattern row, so it becomes 1 << 20 dots, a space, then one dot. The
    // reason quotes only the first 80 bytes and then "...".
    many_cells.insert(many_cells.find(".\n"), std::string(1 << 20, '.') + " ");
    // Faults of form carry the line being read and the rule's uid. Faults found once the layer is
    // read point at the rule's own line and number the layer from 1.
    struct Case {
        const char* name;
        std::string text, reason;
    } cases[] = {
        {"nothing", "", "rules: the text is empty, without its header \"tilemap-rules 1\""},
        {"version 2", "tilemap-rules 2\nend\n", "rules line 1: the header \"tilemap-rules 2\" is not \"tilemap-rules 1\""},
        {"no end", "tilemap-rules 1\nlayer \"a\" 16\n", "rules: the text ends before its end line"},
        {"text after the end", "tilemap-rules 1\nend\nlayer \"a\" 16\n", "rules line 3: text after the end line"},
        {"a value of no layer", "tilemap-rules 1\nvalue 1 \"\" #000000\nend\n", "rules line 2: value: no layer above it"},
        {"a field of no rule", "tilemap-rules 1\nlayer \"a\" 16\nchance 1\nend\n",
         "rules line 3, layer \"a\": chance: no rule above it"},
        {"an unknown record", rule(".\n", "frobnicate 1\n"), "rules line 7, rule 3: unknown record \"frobnicate\""},
        {"an even pattern", rule("1 1\n1 1\n"), "rules line 6, rule 3: pattern: 2 cells a row, not an odd count of 1..9"},
        {"eleven cells", rule(". . . . . . . . . . .\n"), "rules line 6, rule 3: pattern row 1: more than 9 cells"},
        {"a megabyte of one cell", many_cells,
         "rules line 6, rule 3: pattern row 1 column 1: \"" + std::string(80, '.') + "...\" is no cell (., N, -N, *, -*, gN, -gN)"},
        {"rows of other widths", rule(". . .\n. .\n. . .\n"), "rules line 7, rule 3: pattern row 2: 2 cells, not 3"},
        {"a row short", rule(". . .\n. . .\n"), "rules line 8, rule 3: pattern: the rule ends before its row 3"},
        {"an unknown cell", rule("x\n"), "rules line 6, rule 3: pattern row 1 column 1: \"x\" is no cell (., N, -N, *, -*, gN, -gN)"},
        {"group 999", rule("g999\n"), "rules line 6, rule 3: pattern row 1 column 1: \"g999\" is no cell (., N, -N, *, -*, gN, -gN)"},
        {"an unknown value", rule("7\n"),
         "rules line 5: rule layer 1 \"a\" rule 3: pattern row 1 column 1: 7 is no value or group of the layer"},
        {"an unknown group", rule("-g5\n"),
         "rules line 5: rule layer 1 \"a\" rule 3: pattern row 1 column 1: -6000 is no value or group of the layer"},
        {"a number too big", rule(".\n", "      chance 1e999\n"), "rules line 7, rule 3: chance: field 2 is malformed"},
        {"an integer too big", rule(".\n", "      modulo 99999999999 1\n"), "rules line 7, rule 3: modulo: field 2 is malformed"},
        {"a modulo past its limit", rule(".\n", "      modulo 1 2000\n"),
         "rules line 5: rule layer 1 \"a\" rule 3: y modulo 2000 is not in 1..1024"},
        {"a field twice", rule(".\n", "      alpha 0.5\n      alpha 0.5\n"), "rules line 8, rule 3: alpha: given twice"},
        {"text after a field", rule(".\n", "      flip-x true false\n"), "rules line 7, rule 3: flip-x: text after field 2"},
        {"a tile of no row", rule(".\n", "      tiles 5@1\n"), "rules line 7, rule 3: tiles: field 2 is malformed"},
        {"a tile past the sheet", rule(".\n", "      tiles 480\n"),
         "rules line 5: rule layer 1 \"a\" rule 3: tiles 1: tile 480 is past the sheet at tile size 16"},
        {"tile size 0", "tilemap-rules 1\nlayer \"a\" 0\nend\n", "rules line 2: rule layer 1 \"a\": tile size 0 is not in 1..256"},
        {"a name unquoted", "tilemap-rules 1\nlayer a 16\nend\n", "rules line 2: layer: field 2 is malformed"},
        {"a million rules", million, "rules line 32772, layer \"a\": more than 16384 rules in all layers"},
    };
    // Each case must fail with exactly the expected reason and leave the output empty.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RuleLayers out;
        std::string reason;
        EXPECT_FALSE(read_rule_layers_text(c.text, out, reason));
        EXPECT_EQ(reason, c.reason);
        EXPECT_TRUE(out.empty());
    }
}

}  // namespace
