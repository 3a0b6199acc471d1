// The rule engine against LDtk's numbers and against a plain reference: LDtk's own two passes
// (every rule over every cell, then the locks cell by cell) on random grids and rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>

#include "map/auto_layer_run.h"
#include "map/coord_random.h"
#include "map/rule_noise.h"
#include "map/tile_flips.h"

namespace {

// Worked out by LDtk's own script.
TEST(CoordRandom, GivesTheNumbersLdtksScriptGives) {
    // Each case fixes a seed and a cell, then the value coord_random returns for three bounds:
    // INT32_MAX, 100 and 3.
    struct Case {
        int64_t seed;
        int32_t x, y, mixed, percent, of_three;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0, 0},
        {1234567 + 42, 3, 5, 1649942136, 36, 0},
        {9999998 + 1, 0, 0, 402872864, 64, 2},
        {5000000 + 77, 255, 255, 245341663, 63, 1},
        {-42 + 3, 10, 7, 595483585, 85, 1},
        {31337 + 9001, 1000, 2000, 1594335480, 80, 0},
    };
    for (const Case& c : cases) {
        // SCOPED_TRACE tags any failing expectation with the seed of its case, so a failure names
        // the row of the table.
        SCOPED_TRACE(c.seed);
        EXPECT_EQ(coord_random(c.seed, c.x, c.y, INT32_MAX), c.mixed);
        EXPECT_EQ(coord_random(c.seed, c.x, c.y, 100), c.percent);
        EXPECT_EQ(coord_random(c.seed, c.x, c.y, 3), c.of_three);
    }
}

// Worked out by Heaps' noise as LDtk runs it, to the last bit.
TEST(RuleNoise, GivesTheNumbersHeapsGives) {
    struct Case {
        int64_t seed;
        int32_t x, y;
        // The scale multiplies the cell coordinates before the call, as Reference::matches does
        // with perlin_scale.
        double scale;
        int32_t octaves;
        double noise;
    };
    const Case cases[] = {
        {8888888, 3, 5, 0.2, 2, -0.2532768516334933},  {100, 0, 0, 0.2, 2, 0},
        {100, 1, 0, 0.2, 2, -0.09903012645034666},     {5000000, 17, 33, 0.1, 3, -0.2178945449205813},
        {42, 250, 4, 0.05, 1, -0.28712357131775995},   {9999999, 12, 12, 1, 4, 0},
        {1234, 1, 7, 0.2, 2, 0.33326698337410554},     {1234, 4, 7, 0.2, 2, 0.07144019015908505},
        {1234, 10, 7, 0.2, 2, 0.1716934174296749},     {1234, 13, 7, 0.2, 2, 0.16160192336807072},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        // EXPECT_EQ on doubles demands bit-for-bit equality, not closeness, so any change to the
        // order of floating operations in rule_noise fails here.
        EXPECT_EQ(rule_noise(c.seed, c.x * c.scale, c.y * c.scale, c.octaves), c.noise);
    }
}

// ---- the plain reference ----

struct Reference {
    // Reference holds a reference to the run, so the AutoLayerRun it is built from must outlive
    // it; in the tests the temporary lives until laid() returns.
    const AutoLayerRun& run;

    // A linear scan where the first definition of a value wins; a later duplicate of the same
    // value is never reached.
    int32_t group_of(int32_t value) const {  // -1: no such value
        for (const GridValue& v : run.rules.values)
            if (v.value == value) return v.group;
        return -1;
    }
    // Row-major read with no bounds check, so callers must keep x and y inside the grid.
    int32_t at(int32_t x, int32_t y) const { return run.values[size_t(y * run.width + x)]; }

    // Whether the 10 x 10 area (ax, ay) holds v, or a defined value of group code v.
    bool area_holds(int32_t v, int32_t ax, int32_t ay) const {
        // The area's rows and columns are clamped to the grid, so an area lying wholly past the
        // right or bottom edge has an empty loop and holds nothing.
        for (int32_t y = ay * 10; y < std::min(run.height, ay * 10 + 10); ++y)
            for (int32_t x = ax * 10; x < std::min(run.width, ax * 10 + 10); ++x) {
                const int32_t c = at(x, y);
                // Empty cells (0) never count; a defined value below 1000 in group g stands for
                // group code (g + 1) * 1000, e.g. a value in group 2 matches 3000.
                if (c != 0 && (c == v || (c < 1000 && group_of(c) >= 0 && (group_of(c) + 1) * 1000 == v))) return true;
            }
        return false;
    }
    // A rule is tried at a cell only if every positive, non-any entry of its pattern is held by at
    // least one of the four 10 x 10 areas at the corners of its window; zero, negative and
    // any-value entries are skipped.
    bool relevant(const AutoRule& r, int32_t cx, int32_t cy) const {
        for (int32_t v : r.pattern) {
            if (v <= 0 || v == kPatternAnyValue) continue;
            const int32_t k = r.size == 1 ? 0 : r.size / 2;
            // trunc rounds toward zero, so a window reaching left of column 0 (cx 0, size 5, k 2:
            // -0.2) maps to area 0, never -1; for cx 19, k 2 the corners fall in areas 1 and 2.
            const int32_t l = int32_t(std::trunc((cx - k) / 10.0)), rt = (cx + k) / 10;
            const int32_t t = int32_t(std::trunc((cy - k) / 10.0)), b = (cy + k) / 10;
            if (!area_holds(v, l, t) && !area_holds(v, rt, t) && !area_holds(v, rt, b) && !area_holds(v, l, b))
                return false;
        }
        return true;
    }
    bool gate(const AutoRule& r, int32_t x, int32_t y) const {
        // off is true when a coordinate misses the modulo; a modulo of 0 always misses, so such a
        // rule never passes.
        const auto off = [](int32_t a, int32_t m) { return m == 0 || a % m != 0; };
        // With the Vertical checker the row test ignores y_offset and shifts y by the parity of
        // x's block: x_modulo 2, x 2, y 1 gives 1 + 1 = 2, which passes y_modulo 2.
        if (r.checker == RuleChecker::Vertical ? off(y + (x / r.x_modulo) % 2, r.y_modulo) : off(y - r.y_offset, r.y_modulo))
            return false;
        return !(r.checker == RuleChecker::Horizontal ? off(x + (y / r.y_modulo) % 2, r.x_modulo)
                                                      : off(x - r.x_offset, r.x_modulo));
    }
    // dx and dy are 1 or -1 and mirror the pattern around the centre cell, so one pattern serves
    // all four flips.
    bool matches(const AutoRule& r, int32_t cx, int32_t cy, int32_t dx, int32_t dy) const {
        if (r.tiles.empty() || r.chance <= 0) return false;
        // The roll is salted with seed plus uid and gives 0..99; chance 0.5 lets rolls 0 to 49
        // through.
        if (r.chance < 1 && coord_random(int64_t(run.seed) + r.uid, cx, cy, 100) >= r.chance * 100) return false;
        if (r.perlin && rule_noise(int64_t(run.seed) + r.perlin_seed, cx * r.perlin_scale, cy * r.perlin_scale,
                                   r.perlin_octaves) < 0)
            return false;
        for (int32_t px = 0; px < r.size; ++px)
            for (int32_t py = 0; py < r.size; ++py) {
                // The pattern is stored row by row, size entries a row.
                const int32_t p = r.pattern[size_t(px + py * r.size)];
                if (p == 0) continue;
                const int32_t x = cx + dx * (px - r.size / 2), y = cy + dy * (py - r.size / 2);
                const bool inside = x >= 0 && y >= 0 && x < run.width && y < run.height;
                // A cell off the grid takes the rule's out_of_bounds value when it has one;
                // without it the whole match fails.
                if (!inside && !r.out_of_bounds) return false;
                const int32_t v = inside ? at(x, y) : *r.out_of_bounds;
                if (std::abs(p) == kPatternAnyValue) {
                    // A positive any-value entry needs a non-empty cell, a negative one needs an
                    // empty cell.
                    if (p > 0 ? v == 0 : v != 0) return false;
                } else if (std::abs(p) > 999) {
                    // A group code names group |p| / 1000 - 1: -2000 forbids any non-empty cell
                    // whose value is in group 1.
                    const int32_t g = std::abs(p) / 1000 - 1;
                    const bool in = v != 0 && group_of(v) == g;
                    if (p > 0 ? !in : in) return false;
                } else if (p > 0 ? v != p : v == -p) {
                    return false;
                }
            }
        return true;
    }
    void add(const AutoRule& r, int32_t cx, int32_t cy, int32_t f, std::vector<AutoTile>& out) const {
        // f is the flip index (bit 0 horizontal, bit 1 vertical) and joins the salt, so each flip
        // of a match draws its alternative separately.
        const auto& alt = r.tiles[size_t(coord_random(r.uid + int64_t(run.seed) + f, cx, cy, int32_t(r.tiles.size())))];
        const auto rnd = [&](int64_t salt, int32_t lo, int32_t hi) {
            // Both bounds 0 skips the roll; otherwise the result lies in lo..hi inclusive, e.g.
            // -3..3 rolls with bound 7 and adds -3.
            return lo == 0 && hi == 0 ? 0 : coord_random(r.uid + int64_t(run.seed) + salt, cx, cy, hi - lo + 1) + lo;
        };
        const int32_t ox = ((f & 1) ? -1 : 1) * (r.tile_x_offset + rnd(f, r.random_x_min, r.random_x_max));
        const int32_t oy = ((f & 2) ? -1 : 1) * (r.tile_y_offset + rnd(1, r.random_y_min, r.random_y_max));
        // Bounding box of the alternative's columns and rows, which Stamp mode pivots around.
        int32_t left = 99999, right = 0, top = 99999, bottom = 0;
        for (const RuleTile& t : alt)
            left = std::min(left, t.column), right = std::max(right, t.column), top = std::min(top, t.row),
            bottom = std::max(bottom, t.row);
        const int32_t g = run.rules.tile_size;
        for (const RuleTile& t : alt) {
            int32_t sx = 0, sy = 0;
            if (r.mode == RuleTileMode::Stamp) {
                // In Stamp mode each tile sits at its place in the box less the rule pivot, plus
                // the layer's tile pivot, in pixels, mirrored by the flips; columns 0..2 with
                // pivot 0.5, layer pivot 0 and grid 16 put column 0 at -16 and column 2 at 16, and
                // the int32_t cast truncates toward zero.
                sx = int32_t((t.column - left - r.pivot_x * (right - left) + run.rules.tile_pivot_x) * g) * ((f & 1) ? -1 : 1);
                sy = int32_t((t.row - top - r.pivot_y * (bottom - top) + run.rules.tile_pivot_y) * g) * ((f & 2) ? -1 : 1);
            }
            // The pixel position is the anchor cell times the grid plus stamp and offset; the last
            // field is the anchor's row-major cell index.
            out.push_back({cx * g + sx + ox, cy * g + sy + oy, t.tile,
                           uint8_t(((f & 1) ? kFlipHorizontal : 0) | ((f & 2) ? kFlipVertical : 0)), float(r.alpha), r.uid,
                           cx + cy * run.width});
        }
    }

    // LDtk's two passes: every rule over every cell into a per-rule cache, then per cell the
    // locks, then the output from the last rule to the first.
    std::vector<AutoTile> laid() const {
        std::vector<const AutoRule*> rules;
        // A group's rules run if the group is active and not optional, or if its uid is listed in
        // optional_groups whatever its active flag.
        for (const AutoRuleGroup& g : run.rules.groups)
            if ((g.active && !g.optional) ||
                std::count(run.optional_groups.begin(), run.optional_groups.end(), g.uid))
                for (const AutoRule& r : g.rules)
                    if (r.active) rules.push_back(&r);
        // One map per rule keyed by cell index, so each rule's tiles come out in ascending cell
        // order whatever order the cells were visited in.
        std::vector<std::map<int32_t, std::vector<AutoTile>>> cache(rules.size());
        for (size_t i = 0; i < rules.size(); ++i) {
            const AutoRule& r = *rules[i];
            for (int32_t x = 0; x < run.width; ++x)
                for (int32_t y = 0; y < run.height; ++y) {
                    if (!relevant(r, x, y) || !gate(r, x, y)) continue;
                    bool matched = false;
                    const int32_t dirs[4][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
                    // The four orientations are unflipped, x flip, y flip and both; the unflipped
                    // one is always tried, and with break_on_match a later one is tried only while
                    // nothing has matched at that cell.
                    const bool allowed[4] = {true, r.flip_x, r.flip_y, r.flip_x && r.flip_y};
                    for (int32_t f = 0; f < 4; ++f)
                        if ((f == 0 || !matched || !r.break_on_match) && allowed[f] && matches(r, x, y, dirs[f][0], dirs[f][1])) {
                            add(r, x, y, f, cache[i][x + y * run.width]);
                            matched = true;
                        }
                }
        }
        // For each cell the rules are checked in order; once a rule locks the cell, every later
        // rule's tiles there are erased while the locking rule keeps its own.
        for (int32_t cell = 0; cell < run.width * run.height; ++cell) {
            bool locked = false;
            for (size_t i = 0; i < rules.size(); ++i) {
                const AutoRule& r = *rules[i];
                const auto it = cache[i].find(cell);
                if (it == cache[i].end()) continue;
                if (locked) {
                    cache[i].erase(it);
                } else if (r.break_on_match) {
                    locked = true;
                } else if (!r.tile_x_offset && !r.tile_y_offset && !r.random_x_min && !r.random_x_max &&
                           !r.random_y_min && !r.random_y_max && r.alpha >= 1) {
                    for (const AutoTile& t : it->second)
                        if (size_t(t.tile) < run.opaque.size() && run.opaque[size_t(t.tile)]) locked = true;
                }
            }
        }
        std::vector<AutoTile> out;
        // Rules are emitted from last to first, each in ascending cell order, and the engine's
        // output must match this order exactly.
        for (size_t i = rules.size(); i-- > 0;)
            for (const auto& [cell, tiles] : cache[i]) out.insert(out.end(), tiles.begin(), tiles.end());
        return out;
    }
};

// A uniform choice over the list, so a repeated entry is weighted: {1, 3, 3, 5} picks 3 half the
// time.
template <typename T>
T pick(std::mt19937& rng, std::initializer_list<T> from) {
    return *(from.begin() + std::uniform_int_distribution<size_t>(0, from.size() - 1)(rng));
}

AutoRule random_rule(std::mt19937& rng, int32_t uid) {
    const auto chance = [&](double p) { return std::bernoulli_distribution(p)(rng); };
    const auto upto = [&](int32_t n) { return std::uniform_int_distribution<int32_t>(0, n)(rng); };
    AutoRule r;
    r.uid = uid;
    r.active = chance(0.9);
    r.size = pick(rng, {1, 3, 3, 5});
    for (int32_t i = 0; i < r.size * r.size; ++i)
        r.pattern.push_back(chance(0.5) ? 0 : pick(rng, {1, 2, 3, -1, -2, -3, kPatternAnyValue, -kPatternAnyValue, 1000,
                                                         2000, -2000, 3000, -3000}));
    // From 0 to 3 alternatives of 0 to 3 tiles each, so empty tile lists and empty alternatives
    // both occur.
    for (int32_t a = upto(2) + (chance(0.9) ? 1 : 0); a > 0; --a) {
        r.tiles.emplace_back();
        for (int32_t t = upto(2) + (chance(0.9) ? 1 : 0); t > 0; --t) r.tiles.back().push_back({upto(7), upto(2), upto(2)});
    }
    r.mode = chance(0.4) ? RuleTileMode::Stamp : RuleTileMode::Single;
    r.pivot_x = pick(rng, {0.0, 0.5, 1.0, 0.3});
    r.pivot_y = pick(rng, {0.0, 0.5, 1.0});
    // 0.0 exercises the branch where a rule never matches, 0.07 a rule that seldom does.
    r.chance = pick(rng, {1.0, 1.0, 0.5, 0.07, 0.0});
    r.break_on_match = chance(0.6);
    r.flip_x = chance(0.5), r.flip_y = chance(0.4);
    r.x_modulo = pick(rng, {1, 1, 2, 3}), r.y_modulo = pick(rng, {1, 1, 2});
    r.x_offset = upto(2), r.y_offset = upto(1);
    r.checker = pick(rng, {RuleChecker::None, RuleChecker::None, RuleChecker::Horizontal, RuleChecker::Vertical});
    r.perlin = chance(0.2);
    r.perlin_seed = upto(9999999);
    r.perlin_scale = pick(rng, {0.2, 0.1, 0.37});
    r.perlin_octaves = pick(rng, {1, 2, 3});
    if (chance(0.4)) r.out_of_bounds = upto(3);
    if (chance(0.2)) r.tile_x_offset = upto(4) - 2, r.tile_y_offset = upto(4) - 2;
    if (chance(0.2)) r.random_x_min = -upto(3), r.random_x_max = upto(3), r.random_y_min = -upto(2);
    r.alpha = pick(rng, {1.0, 1.0, 0.5});
    return r;
}

// A random layer definition, grid, optional group list, opaque table and seed, from which run()
// builds the engine's input.
struct RandomLayer {
    RuleLayer layer;
    int32_t width = 0, height = 0;
    std::vector<uint16_t> values;
    std::vector<int32_t> optional;
    std::vector<bool> opaque = std::vector<bool>(8);
    int32_t seed = 0;

    RandomLayer(std::mt19937& rng, int32_t most) {
        layer.tile_size = pick(rng, {16, 8, 5});
        layer.tile_pivot_x = pick(rng, {0.0, 0.5}), layer.tile_pivot_y = pick(rng, {0.0, 1.0});
        layer.values = {{1, "", 0, 0}, {2, "", 0, 1}, {3, "", 0, 2}};
        // A second definition of value 2 in another group, which group_of never reaches.
        if (rng() % 4 == 0) layer.values.push_back({2, "", 0, 2});  // only the first of a value counts
        int32_t uid = 1;
        for (int g = int(rng() % 3) + 1; g > 0; --g) {
            AutoRuleGroup group;
            // Group uids count down from at most 103; rule uids count up from 1 across all groups,
            // so each rule's uid differs.
            group.uid = 100 + g;
            group.active = rng() % 5 != 0;
            group.optional = rng() % 4 == 0;
            for (int r = int(rng() % 5) + 1; r > 0; --r) group.rules.push_back(random_rule(rng, uid++));
            layer.groups.push_back(group);
        }
        // Width and height each run from 1 to most.
        width = int32_t(rng() % uint32_t(most)) + 1, height = int32_t(rng() % uint32_t(most)) + 1;
        values.resize(size_t(width * height));
        // top runs 0..4, so some grids are all empty and some hold value 4.
        const uint16_t top = uint16_t(rng() % 5);  // 4: a value no definition has
        for (uint16_t& v : values) v = uint16_t(rng() % (top + 1));
        for (const AutoRuleGroup& g : layer.groups)
            if (rng() % 2) optional.push_back(g.uid);
        for (size_t i = 0; i < opaque.size(); ++i) opaque[i] = rng() % 2;
        seed = int32_t(rng() % 9999999);
    }
    AutoLayerRun run() const { return {layer, values, width, height, seed, optional, opaque}; }
};

TEST(AutoLayerRun, LaysWhatLdtksTwoPassesLayOnRandomGridsAndRules) {
    // A fixed seed makes every round reproducible.
    std::mt19937 rng(20261218);
    size_t total = 0;
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE(round);
        const RandomLayer l(rng, 15);
        const std::vector<AutoTile> expected = Reference{l.run()}.laid();
        // Both the flat run and the chunked run, flattened, must equal the reference tile for tile
        // and in order.
        ASSERT_EQ(run_auto_rules(l.run()), expected);
        ASSERT_EQ(flat_rule_tiles(run_auto_rule_chunks(l.run())), expected);
        total += expected.size();
    }
    // Guards against random rules that lay almost nothing, which would make the comparisons empty.
    EXPECT_GT(total, 2000u);  // the rounds lay enough to mean something
}

// Painting a rectangle and running only what it reaches gives what a whole run gives, kept
// by chunks (of which any block of chunks holds the whole list's tiles anchored there,
// in its order); grids past a chunk's side so that tiles of neighbours interleave.
TEST(AutoLayerRun, ARerunAfterAChangeLaysWhatAWholeRunLays) {
    std::mt19937 rng(1812);
    for (int round = 0; round < 150; ++round) {
        SCOPED_TRACE(round);
        RandomLayer l(rng, 40);
        RuleChunks chunks = run_auto_rule_chunks(l.run());
        for (int edit = 0; edit < 4; ++edit) {
            const int32_t x1 = int32_t(rng() % uint32_t(l.width)), y1 = int32_t(rng() % uint32_t(l.height));
            // The rectangle is 1 to 4 cells wide and 1 to 3 tall, inclusive, and may reach past
            // the grid; the paint loop clips it to the grid.
            const CellRect r{x1, y1, x1 + int32_t(rng() % 4), y1 + int32_t(rng() % 3)};
            const uint16_t v = uint16_t(rng() % 4);
            for (int32_t y = r.y1; y <= std::min(l.height - 1, r.y2); ++y)
                for (int32_t x = r.x1; x <= std::min(l.width - 1, r.x2); ++x) l.values[size_t(y * l.width + x)] = v;
            const std::vector<AutoTile> whole = run_auto_rules(l.run());
            // Only the painted rectangle is rerun, updating the chunks kept from before the edit;
            // the result must equal a fresh whole run.
            rerun_auto_rule_chunks(l.run(), r, chunks);
            ASSERT_EQ(flat_rule_tiles(chunks), whole) << "edit " << edit;
            const int32_t cx1 = int32_t(rng() % uint32_t(chunks.across())), cy1 = int32_t(rng() % uint32_t(chunks.down()));
            // The block is 1 or 2 chunks each way, so its far edge can lie one past the last
            // chunk.
            const int32_t cx2 = cx1 + int32_t(rng() % 2), cy2 = cy1 + int32_t(rng() % 2);
            std::vector<AutoTile> block, want;
            visit_rule_chunks(chunks, cx1, cy1, cx2, cy2, [&](const AutoTile& t) { block.push_back(t); });
            for (const AutoTile& t : whole) {
                // A tile belongs to the chunk of its anchor cell, not of its pixel position:
                // column cell % width and row cell / width, each divided by kRuleChunkSide.
                const int32_t cx = t.cell % l.width / kRuleChunkSide, cy = t.cell / l.width / kRuleChunkSide;
                if (cx >= cx1 && cx <= cx2 && cy >= cy1 && cy <= cy2) want.push_back(t);
            }
            ASSERT_EQ(block, want) << "edit " << edit;
        }
    }
}

TEST(AutoLayerRun, AGridOfTheWrongSizeOrAMalformedRuleLaysNothingAndReadsNothingOutside) {
    RuleLayer layer;
    AutoRule r;
    // A size-1 rule matching any non-empty cell.
    r.pattern = {kPatternAnyValue};
    r.tiles = {{{7, 0, 0}}};
    AutoRule bad = r;
    // Size 3 needs nine entries, so this rule is malformed.
    bad.size = 3;  // a pattern of one entry
    layer.groups = {{1, "", true, false, {bad, r}}};
    const std::vector<uint16_t> values = {1, 0, 1};
    const std::vector<int32_t> none;
    const std::vector<bool> opaque;
    // A 2 x 2 run over three values has the wrong grid size, so nothing is laid.
    EXPECT_TRUE(run_auto_rules({layer, values, 2, 2, 0, none, opaque}).empty());
    // On 3 x 1 the malformed rule lays nothing and the good rule matches cells 0 and 2, the two
    // non-empty ones.
    const std::vector<AutoTile> laid = run_auto_rules({layer, values, 3, 1, 0, none, opaque});
    ASSERT_EQ(laid.size(), 2u);
    EXPECT_EQ(laid[0].cell, 0);
    // The second tile is anchored at column 2, so x 32 means 16 pixels a cell with no offset.
    EXPECT_EQ(laid[1].x, 32);
}

}  // namespace
