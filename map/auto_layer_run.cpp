#include "map/auto_layer_run.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>

#include "map/coord_random.h"
#include "map/rule_noise.h"
#include "map/tile_flips.h"

namespace {

// Cells by their top-left and size, as the runs go over them.
struct Cells {
    int32_t left = 0, top = 0, width = 0, height = 0;
};

// LDtk counts which pattern values each 10 x 10 area of the grid holds and skips a rule where
// none of the areas around a cell holds a value it asks for. That is not only a shortcut: a
// value that only the out-of-bounds value gives is skipped too, so it is done as LDtk does it.
constexpr int32_t kAreaSize = 10;
constexpr int32_t kMaxCellValue = 0xFFFF;  // what a grid cell can hold

// The codes the rules ask for (values, and groups as pattern_group gives them) that each area
// holds, counted and kept only for the areas around the cells being run, which are all their
// corners can fall in: a run of a few cells costs the same on any grid.
class GridCounts {
public:
    GridCounts(const AutoLayerRun& run, const std::vector<int32_t>& group_of, const std::vector<int32_t>& asked,
               const Cells& cells)
        : areas_x_((run.width + kAreaSize - 1) / kAreaSize), areas_y_((run.height + kAreaSize - 1) / kAreaSize) {
        std::unordered_map<int32_t, int32_t> slot;
        for (int32_t code : asked) slot.emplace(code, int32_t(slot.size()));
        held_.assign(slot.size(), {});
        present_.assign(slot.size(), false);
        int32_t top = int32_t(group_of.size()) - 1;
        for (int32_t code : asked) top = std::max(top, std::min(code, kMaxCellValue));
        value_slot_.assign(size_t(top) + 1, -1);
        group_slot_.assign(size_t(top) + 1, -1);
        for (int32_t v = 0; v <= top; ++v) {
            if (const auto it = slot.find(v); it != slot.end()) value_slot_[size_t(v)] = it->second;
            // A defined value also counts for its group (1000 for values in none).
            if (v > 0 && v < 1000 && size_t(v) < group_of.size() && group_of[size_t(v)] >= 0)
                if (const auto it = slot.find(pattern_group(group_of[size_t(v)])); it != slot.end())
                    group_slot_[size_t(v)] = it->second;
        }
        const int32_t reach = kMaxPatternSize / 2;
        first_x_ = std::max(0, cells.left - reach) / kAreaSize;
        first_y_ = std::max(0, cells.top - reach) / kAreaSize;
        span_x_ = std::min(areas_x_ - 1, (cells.left + cells.width - 1 + reach) / kAreaSize) - first_x_ + 1;
        span_y_ = std::min(areas_y_ - 1, (cells.top + cells.height - 1 + reach) / kAreaSize) - first_y_ + 1;
        span_x_ = std::max(span_x_, 0), span_y_ = std::max(span_y_, 0);
        for (auto& h : held_) h.assign(size_t(span_x_) * size_t(span_y_), false);
        const int32_t left = std::max(0, cells.left - reach) / kAreaSize * kAreaSize;
        const int32_t right = std::min(run.width, cells.left + cells.width + reach + kAreaSize);
        const int32_t first = std::max(0, cells.top - reach) / kAreaSize * kAreaSize;
        const int32_t last = std::min(run.height, cells.top + cells.height + reach + kAreaSize);
        for (int32_t y = first; y < last; ++y)
            for (int32_t x = left; x < right; ++x) {
                const size_t v = run.values[size_t(y) * size_t(run.width) + size_t(x)];
                if (v == 0 || v >= value_slot_.size()) continue;
                mark(value_slot_[v], x, y);
                mark(group_slot_[v], x, y);
            }
    }

    // Which areas hold the code; none when no area near the cells does.
    const std::vector<bool>* areas_of(int32_t code, const std::vector<int32_t>& asked) const {
        const size_t i = size_t(std::find(asked.begin(), asked.end(), code) - asked.begin());
        return i < held_.size() && present_[i] ? &held_[i] : nullptr;
    }

    // LDtk's isRelevantInLayerAt for one asked-for value, given the areas that hold it.
    bool may_hold(const std::vector<bool>& held, int32_t size, int32_t cx, int32_t cy) const {
        if (size == 1) return holds(held, cx / kAreaSize, cy / kAreaSize);
        const int32_t r = size / 2;
        // Division toward zero, as LDtk's: a window reaching left of the grid is in area 0.
        const int32_t left = (cx - r) / kAreaSize, right = (cx + r) / kAreaSize;
        const int32_t top = (cy - r) / kAreaSize, bottom = (cy + r) / kAreaSize;
        return holds(held, left, top) || holds(held, right, top) || holds(held, right, bottom) ||
               holds(held, left, bottom);
    }

private:
    void mark(int32_t slot, int32_t x, int32_t y) {
        if (slot < 0) return;
        const int32_t ax = x / kAreaSize - first_x_, ay = y / kAreaSize - first_y_;
        if (ax < 0 || ay < 0 || ax >= span_x_ || ay >= span_y_) return;
        held_[size_t(slot)][size_t(ay) * size_t(span_x_) + size_t(ax)] = true;
        present_[size_t(slot)] = true;
    }
    bool holds(const std::vector<bool>& held, int32_t ax, int32_t ay) const {
        ax -= first_x_, ay -= first_y_;
        return ax >= 0 && ay >= 0 && ax < span_x_ && ay < span_y_ && held[size_t(ay) * size_t(span_x_) + size_t(ax)];
    }

    int32_t areas_x_, areas_y_;                    // the grid's
    int32_t first_x_ = 0, first_y_ = 0, span_x_ = 0, span_y_ = 0;  // the areas kept
    std::vector<std::vector<bool>> held_;  // by slot, by area
    std::vector<bool> present_;            // by slot: some area holds it
    std::vector<int32_t> value_slot_, group_slot_;  // by cell value: the slots it counts for
};

// A pattern's entry other than 0, by its offset from the centre.
struct PatternCell {
    int32_t dx, dy, p;
};

struct RuleState {
    const AutoRule* rule;
    std::vector<int32_t> asked;  // the distinct positive values and groups its pattern asks for
    bool moves;                  // any offset: such a rule never hides what lies under it
    std::vector<AutoTile> laid;  // in order of anchor cell
    std::vector<const std::vector<bool>*> held = {};  // the areas holding each asked; null: none
    // The pattern's entries, the centre's first when it has one: it does not mirror, so it is
    // tried once before the rest and before the costlier chance and noise.
    std::vector<PatternCell> cells = {};
    bool centred = false;
    std::vector<uint8_t> centre = {};  // by cell value up to the highest defined: the centre entry holds
    bool every_cell = false;  // no modulo: the lattice takes every cell
    // Relevance as last worked out, which holds along row `row` from `from` until the areas of
    // the pattern's corners change at `until`: neighbouring cells mostly share them.
    int32_t row = INT32_MIN, from = 0, until = 0;
    bool relevant = false;
};

bool group_runs(const AutoRuleGroup& g, const std::vector<int32_t>& optional_groups) {
    if (g.active && !g.optional) return true;
    return std::find(optional_groups.begin(), optional_groups.end(), g.uid) != optional_groups.end();
}

// The modulo and checker gates; a modulo of 0 takes no cell (JavaScript's % 0 is NaN).
bool on_rule_lattice(const AutoRule& r, int32_t x, int32_t y) {
    if (r.x_modulo == 0 || r.y_modulo == 0) return false;
    if (r.checker != RuleChecker::Vertical && (y - r.y_offset) % r.y_modulo != 0) return false;
    if (r.checker == RuleChecker::Vertical && (y + (x / r.x_modulo) % 2) % r.y_modulo != 0) return false;
    if (r.checker != RuleChecker::Horizontal && (x - r.x_offset) % r.x_modulo != 0) return false;
    if (r.checker == RuleChecker::Horizontal && (x + (y / r.y_modulo) % 2) % r.x_modulo != 0) return false;
    return true;
}

// Pixel places of absurd rules stay numbers rather than overflowing.
int32_t held_to_int32(double v) { return int32_t(std::clamp(v, double(INT32_MIN + 1), double(INT32_MAX))); }
int32_t held_to_int32(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN + 1, INT32_MAX)); }

class Runner {
public:
    explicit Runner(const AutoLayerRun& run) : run_(run) {
        int32_t top = 0;
        for (const GridValue& v : run.rules.values) top = std::max(top, std::min(v.value, kMaxCellValue));
        group_of_.assign(size_t(top) + 1, -1);
        for (auto v = run.rules.values.rbegin(); v != run.rules.values.rend(); ++v)  // the first wins
            if (v->value >= 0 && v->value <= top) group_of_[size_t(v->value)] = v->group;
    }

    bool fits() const {
        return run_.width > 0 && run_.height > 0 && run_.values.size() == size_t(run_.width) * size_t(run_.height);
    }

    // Each running rule's tiles anchored in the cells, in evaluation order.
    std::vector<RuleState> run(const Cells& cells) {
        prepare();
        count(cells);
        lay_cells(cells);
        return std::move(rules_);
    }

    // The running rules, in evaluation order; their tiles are laid by lay_cells.
    std::vector<RuleState>& rules() { return rules_; }

    void prepare() {
        std::vector<RuleState>& rules = rules_;
        rules.clear();
        for (const AutoRuleGroup& g : run_.rules.groups) {
            if (!group_runs(g, run_.optional_groups)) continue;
            for (const AutoRule& r : g.rules) {
                if (!r.active || r.size < 1 || r.pattern.size() != size_t(r.size) * size_t(r.size)) continue;
                RuleState s{&r, {}, r.tile_x_offset != 0 || r.tile_y_offset != 0 || r.random_x_min != 0 ||
                                        r.random_x_max != 0 || r.random_y_min != 0 || r.random_y_max != 0,
                            {}};
                for (int32_t p : r.pattern)
                    if (p > 0 && p != kPatternAnyValue &&
                        std::find(s.asked.begin(), s.asked.end(), p) == s.asked.end())
                        s.asked.push_back(p);
                const int32_t radius = r.size / 2;
                s.centred = r.pattern[size_t(radius * r.size + radius)] != 0;
                if (s.centred) s.cells.push_back({0, 0, r.pattern[size_t(radius * r.size + radius)]});
                for (int32_t py = 0; py < r.size; ++py)
                    for (int32_t px = 0; px < r.size; ++px) {
                        const int32_t p = r.pattern[size_t(px + py * r.size)];
                        if (p != 0 && (px != radius || py != radius)) s.cells.push_back({px - radius, py - radius, p});
                    }
                s.every_cell = r.x_modulo == 1 && r.y_modulo == 1;
                if (s.centred)
                    for (size_t v = 0; v < group_of_.size(); ++v) s.centre.push_back(value_holds(s.cells[0].p, int32_t(v)));
                rules.push_back(std::move(s));
            }
        }
        asked_.clear();
        for (const RuleState& s : rules)
            for (int32_t v : s.asked)
                if (std::find(asked_.begin(), asked_.end(), v) == asked_.end()) asked_.push_back(v);
    }

    // The areas' counts for runs of cells within `cells`.
    void count(const Cells& cells) {
        counts_.emplace(run_, group_of_, asked_, cells);
        for (RuleState& s : rules_) {
            s.row = INT32_MIN;
            s.held.clear();
            for (int32_t v : s.asked) s.held.push_back(counts_->areas_of(v, asked_));
        }
    }

    // Appends each rule's tiles anchored in the cells, which lie within those counted.
    void lay_cells(const Cells& cells) {
        const GridCounts& counts = *counts_;
        std::vector<RuleState>& rules = rules_;
        // What a rule lays at a cell depends on no other rule; only which of them keep their
        // tiles there does, in evaluation order, so the cells can go one by one.
        for (int32_t cy = cells.top; cy < cells.top + cells.height; ++cy)
            for (int32_t cx = cells.left; cx < cells.left + cells.width; ++cx) {
                bool locked = false;
                const uint16_t here = run_.values[size_t(cy) * size_t(run_.width) + size_t(cx)];
                for (RuleState& s : rules) {
                    const AutoRule& r = *s.rule;
                    if (s.centred && !(here < s.centre.size() ? s.centre[here] : value_holds(s.cells[0].p, here)))
                        continue;  // the cheapest test first: all of them are
                    if ((!s.every_cell && !on_rule_lattice(r, cx, cy)) || !relevant(s, counts, cx, cy)) continue;
                    const size_t before = s.laid.size();
                    if (!lay_at(s, cx, cy)) continue;
                    if (r.break_on_match) {
                        locked = true;
                    } else if (!s.moves && r.alpha >= 1) {
                        for (size_t i = before; i < s.laid.size() && !locked; ++i) {
                            const int32_t t = s.laid[i].tile;
                            locked = t >= 0 && size_t(t) < run_.opaque.size() && run_.opaque[size_t(t)];
                        }
                    }
                    if (locked) break;  // later rules' tiles here are dropped: they need not run
                }
            }
    }

private:
    bool relevant(RuleState& s, const GridCounts& counts, int32_t cx, int32_t cy) const {
        if (cy == s.row && cx >= s.from && cx < s.until) return s.relevant;
        const int32_t r = s.rule->size / 2;
        // Toward zero, as may_hold divides: left of the grid is area 0.
        s.row = cy, s.from = cx;
        s.until = std::min(kAreaSize * ((cx - r) / kAreaSize + 1) + r, kAreaSize * ((cx + r) / kAreaSize + 1) - r);
        s.relevant = true;
        for (const std::vector<bool>* held : s.held)
            if (!held || !counts.may_hold(*held, s.rule->size, cx, cy)) return s.relevant = false;
        return true;
    }

    // Whether the pattern entry `p` holds for the cell (x, y).
    bool entry_holds(const AutoRule& r, int32_t p, int32_t x, int32_t y) const {
        int32_t value;
        if (x >= 0 && y >= 0 && x < run_.width && y < run_.height) {
            value = run_.values[size_t(y) * size_t(run_.width) + size_t(x)];
        } else {
            if (!r.out_of_bounds) return false;
            value = *r.out_of_bounds;
        }
        return value_holds(p, value);
    }

    bool value_holds(int32_t p, int32_t value) const {
        const int32_t a = p < 0 ? -p : p;
        if (a == kPatternAnyValue) return (p > 0) == (value != 0);
        if (a > kMaxGridValue) {
            const int32_t g = a / 1000 - 1;
            const bool in = value >= 0 && size_t(value) < group_of_.size() && group_of_[size_t(value)] >= 0 &&
                            group_of_[size_t(value)] == g;
            return in == (p > 0);
        }
        return (value == a) == (p > 0);
    }

    // The pattern's entries from `first` on at (cx, cy), their offsets mirrored by dir_x and dir_y.
    bool pattern_matches(const RuleState& s, size_t first, int32_t cx, int32_t cy, int32_t dir_x, int32_t dir_y) const {
        for (size_t i = first; i < s.cells.size(); ++i) {
            const PatternCell& c = s.cells[i];
            if (!entry_holds(*s.rule, c.p, cx + dir_x * c.dx, cy + dir_y * c.dy)) return false;
        }
        return true;
    }

    // Tries the rule at a cell unmirrored, then mirrored as it allows, laying what matches; the
    // centre's entry holds.
    bool lay_at(RuleState& s, int32_t cx, int32_t cy) const {
        const AutoRule& r = *s.rule;
        if (r.tiles.empty() || r.chance <= 0) return false;
        constexpr int32_t kDirs[4][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
        const auto matches = [&](int32_t flips) {
            if (((flips & 1) && !r.flip_x) || ((flips & 2) && !r.flip_y)) return false;
            return pattern_matches(s, s.centred ? 1 : 0, cx, cy, kDirs[flips][0], kDirs[flips][1]);
        };
        // The chance and the noise take no part in which mirror matches: they are drawn only
        // for a cell where one does, the costlier tests last.
        int32_t first = 0;
        while (first < 4 && !matches(first)) ++first;
        if (first == 4) return false;
        if (r.chance < 1 && double(coord_random(int64_t(run_.seed) + r.uid, cx, cy, 100)) >= r.chance * 100)
            return false;
        if (r.perlin && rule_noise(int64_t(run_.seed) + r.perlin_seed, cx * r.perlin_scale, cy * r.perlin_scale,
                                   r.perlin_octaves) < 0)
            return false;
        lay(r, cx, cy, first, s.laid);
        if (!r.break_on_match)
            for (int32_t flips = first + 1; flips < 4; ++flips)
                if (matches(flips)) lay(r, cx, cy, flips, s.laid);
        return true;
    }

    static int32_t random_offset(const AutoRule& r, int64_t seed, int32_t cx, int32_t cy, int32_t lo, int32_t hi) {
        if (lo == 0 && hi == 0) return 0;
        const int32_t n = hi - lo + 1;
        return n <= 0 ? 0 : coord_random(seed + r.uid, cx, cy, n) + lo;
    }

    void lay(const AutoRule& r, int32_t cx, int32_t cy, int32_t flips, std::vector<AutoTile>& laid) const {
        const int64_t seed = run_.seed;
        const auto& tiles = r.tiles[size_t(coord_random(r.uid + seed + flips, cx, cy, int32_t(r.tiles.size())))];
        const int32_t sign_x = (flips & 1) ? -1 : 1, sign_y = (flips & 2) ? -1 : 1;
        // The X offset's draw shares the alternative's seed; the Y offset's ignores the flips.
        const int32_t off_x = sign_x * (r.tile_x_offset + random_offset(r, seed + flips, cx, cy, r.random_x_min, r.random_x_max));
        const int32_t off_y = sign_y * (r.tile_y_offset + random_offset(r, seed + 1, cx, cy, r.random_y_min, r.random_y_max));
        int32_t left = 0, right = 0, top = 0, bottom = 0;
        if (r.mode == RuleTileMode::Stamp && !tiles.empty()) {
            left = right = tiles[0].column;
            top = bottom = tiles[0].row;
            for (const RuleTile& t : tiles) {
                left = std::min(left, t.column), right = std::max(right, t.column);
                top = std::min(top, t.row), bottom = std::max(bottom, t.row);
            }
        }
        const int32_t size = run_.rules.tile_size;
        for (const RuleTile& t : tiles) {
            int32_t stamp_x = 0, stamp_y = 0;
            if (r.mode == RuleTileMode::Stamp) {
                // In doubles and in this order, then toward zero, then mirrored, as LDtk does.
                const double fx = double(t.column - left) - r.pivot_x * double(right - left) + run_.rules.tile_pivot_x;
                const double fy = double(t.row - top) - r.pivot_y * double(bottom - top) + run_.rules.tile_pivot_y;
                stamp_x = held_to_int32(std::trunc(fx * size)) * sign_x;
                stamp_y = held_to_int32(std::trunc(fy * size)) * sign_y;
            }
            AutoTile a;
            a.x = held_to_int32(int64_t(cx) * size + stamp_x + off_x);
            a.y = held_to_int32(int64_t(cy) * size + stamp_y + off_y);
            a.tile = t.tile;
            a.flips = uint8_t(((flips & 1) ? kFlipHorizontal : 0) | ((flips & 2) ? kFlipVertical : 0));
            a.alpha = float(r.alpha);
            a.rule = r.uid;
            a.cell = cx + cy * run_.width;
            laid.push_back(a);
        }
    }

    const AutoLayerRun& run_;
    std::vector<int32_t> group_of_;  // by value: its group's uid (0 for none), -1 when undefined
    std::vector<RuleState> rules_;
    std::vector<int32_t> asked_;     // every rule's asked, each once
    std::optional<GridCounts> counts_;
};

// A cell's tiles depend on the values its pattern reaches and on which values the 10 x 10
// areas its pattern's corners fall in hold: whole areas, then a pattern's reach around them.
// The first cell and the count along one axis of `size` cells.
std::pair<int32_t, int32_t> grown(int64_t lo, int64_t n, int64_t size) {
    const int32_t reach = kMaxPatternSize / 2;
    const int64_t first = std::max<int64_t>(0, std::clamp<int64_t>(lo, 0, size) / kAreaSize * kAreaSize - reach);
    const int64_t end =
        std::min(size, (std::clamp<int64_t>(lo + n, 0, size) + kAreaSize - 1) / kAreaSize * kAreaSize + reach);
    return {int32_t(first), int32_t(end - first)};
}

// The chunk's tiles laid again, with where each rule's begin; the runner counted its cells.
void lay_chunk(Runner& runner, RuleChunks& k, int32_t cx, int32_t cy) {
    const Cells cells{cx * kRuleChunkSide, cy * kRuleChunkSide, std::min(kRuleChunkSide, k.width - cx * kRuleChunkSide),
                      std::min(kRuleChunkSide, k.height - cy * kRuleChunkSide)};
    std::vector<RuleState>& rules = runner.rules();
    for (RuleState& s : rules) s.laid.clear();
    runner.lay_cells(cells);
    size_t total = 0, laying = 0;
    for (const RuleState& s : rules) total += s.laid.size(), laying += !s.laid.empty();
    RuleChunk c;  // made to size: a whole run holds little beyond its tiles
    c.tiles.reserve(total);
    c.ranks.reserve(laying);
    for (size_t r = 0; r < rules.size(); ++r) {
        const std::vector<AutoTile>& laid = rules[rules.size() - 1 - r].laid;
        if (laid.empty()) continue;
        c.ranks.push_back({uint32_t(r), uint32_t(c.tiles.size())});
        c.tiles.insert(c.tiles.end(), laid.begin(), laid.end());
    }
    const int32_t size = k.tile_size;
    const int64_t x0 = int64_t(cells.left) * size, y0 = int64_t(cells.top) * size;
    const int64_t x1 = int64_t(cells.left + cells.width) * size, y1 = int64_t(cells.top + cells.height) * size;
    int64_t reach = 0;
    for (const AutoTile& t : c.tiles)
        reach = std::max({reach, x0 - t.x, y0 - t.y, int64_t(t.x) + size - x1, int64_t(t.y) + size - y1});
    k.reach = std::max(k.reach, int32_t(std::min<int64_t>(reach, INT32_MAX)));
    k.chunks[size_t(cy) * size_t(k.across()) + size_t(cx)] = std::move(c);
}

// Chunks [cx1, cx2] x [cy1, cy2] laid again.
void lay_chunks(Runner& runner, RuleChunks& k, int32_t cx1, int32_t cy1, int32_t cx2, int32_t cy2) {
    const int32_t left = cx1 * kRuleChunkSide, top = cy1 * kRuleChunkSide;
    runner.count({left, top, std::min(k.width, (cx2 + 1) * kRuleChunkSide) - left,
                  std::min(k.height, (cy2 + 1) * kRuleChunkSide) - top});
    for (int32_t cy = cy1; cy <= cy2; ++cy)
        for (int32_t cx = cx1; cx <= cx2; ++cx) lay_chunk(runner, k, cx, cy);
}

}  // namespace

RuleChunks run_auto_rule_chunks(const AutoLayerRun& run) {
    Runner runner(run);
    RuleChunks k;
    if (!runner.fits()) return k;
    runner.prepare();
    k.width = run.width, k.height = run.height, k.tile_size = run.rules.tile_size;
    k.rule_count = uint32_t(runner.rules().size());
    k.chunks.resize(size_t(k.across()) * size_t(k.down()));
    lay_chunks(runner, k, 0, 0, k.across() - 1, k.down() - 1);
    return k;
}

void rerun_auto_rule_chunks(const AutoLayerRun& run, const CellRect& changed, RuleChunks& chunks) {
    Runner runner(run);
    if (!runner.fits()) {
        chunks = RuleChunks();
        return;
    }
    runner.prepare();
    if (chunks.width != run.width || chunks.height != run.height || chunks.tile_size != run.rules.tile_size ||
        chunks.rule_count != runner.rules().size()) {
        chunks = run_auto_rule_chunks(run);
        return;
    }
    if (changed.empty()) return;
    const auto [left, width] = grown(changed.x1, int64_t(changed.x2) - changed.x1 + 1, run.width);
    const auto [top, height] = grown(changed.y1, int64_t(changed.y2) - changed.y1 + 1, run.height);
    if (width <= 0 || height <= 0) return;
    lay_chunks(runner, chunks, left / kRuleChunkSide, top / kRuleChunkSide, (left + width - 1) / kRuleChunkSide,
               (top + height - 1) / kRuleChunkSide);
}

std::vector<AutoTile> run_auto_rules(const AutoLayerRun& run) {
    Runner runner(run);
    if (!runner.fits()) return {};
    std::vector<RuleState> rules = runner.run({0, 0, run.width, run.height});
    std::vector<AutoTile> out;
    for (auto s = rules.rbegin(); s != rules.rend(); ++s) out.insert(out.end(), s->laid.begin(), s->laid.end());
    return out;
}
