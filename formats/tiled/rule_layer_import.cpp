/*
 * Rebuilds integer grids and auto-layers from the Tiled layers and objects that the export marks
 * with tilemap properties. A caller calls start on a mark layer, values for a grid's cells, then
 * laid_tiles and laid_objects for each output layer and tile object group, and finish last. Across
 * those calls, laid_ pairs each laid tile with its index in the output. finish sorts by that index
 * and requires 0 to n-1 each once, so tiles split across tile layers and objects come back in
 * their first order. Every refusal writes a message through fail and stops at once.
 */
#include "formats/tiled/rule_layer_import.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "base/one_line.h"
#include "base/refusal.h"
#include "formats/tiled/gid_flips.h"
#include "formats/tiled/rule_layer_export.h"
#include "map/grid_layer_checks.h"

namespace {

// The first property with this name, or null when there is none.
const std::string* property(const Properties& list, const char* name) {
    for (const Property& p : list)
        if (p.name == name) return &p.value;
    return nullptr;
}

// The whole text must be one number: empty text, "12x" or trailing spaces are refused, and
// from_chars also refuses a leading '+'.
bool integer_of(const std::string& text, int64_t& v) {
    const std::from_chars_result got = std::from_chars(text.data(), text.data() + text.size(), v);
    return got.ec == std::errc() && got.ptr == text.data() + text.size() && !text.empty();
}

// The numbers of `text` split by spaces.
bool numbers_of(const std::string& text, std::vector<int64_t>& out) {
    // Runs of spaces are allowed, so "3  7 9" gives 3, 7, 9, and empty or all-space text gives
    // true with nothing added; "1 2x" is refused, with 1 already pushed.
    const char *p = text.data(), *end = p + text.size();
    while (p < end) {
        while (p < end && *p == ' ') ++p;
        if (p == end) break;
        int64_t v;
        const std::from_chars_result got = std::from_chars(p, end, v);
        if (got.ec != std::errc() || (got.ptr != end && *got.ptr != ' ')) return false;
        out.push_back(v);
        p = got.ptr;
    }
    return true;
}

// Checks the range before a number narrows to int32_t.
bool fits_int32(int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }

}  // namespace

// True for an auto-layer's object group, or for any layer carrying the laid-depth property.
bool holds_tile_objects(const Properties& properties) {
    const std::string* kind = property(properties, kRuleKindProperty);
    return (kind && *kind == "auto") || property(properties, kLaidProperty);
}

bool is_grid_mark(const TiledLayer& layer) {
    const std::string* kind = property(layer.properties, kRuleKindProperty);
    return layer.kind == TiledLayerKind::tiles && kind && *kind == "grid";
}

bool is_auto_mark(const TiledLayer& layer) {
    const std::string* kind = property(layer.properties, kRuleKindProperty);
    return layer.kind == TiledLayerKind::objects && kind && *kind == "auto";
}

bool is_laid_mark(const TiledLayer& layer) { return property(layer.properties, kLaidProperty) != nullptr; }

bool RuleLayerImport::start(const TiledLayer& mark, Layer& out, std::string& error) {
    // The quoted layer name prefixes each refusal below.
    const std::string owner = "layer " + quoted_excerpt(mark.name);
    // Resets `out`, so fields with no property stay at their defaults; a missing seed leaves 0.
    out = Layer();
    out.kind = is_grid_mark(mark) ? LayerKind::IntGrid : LayerKind::Auto;
    out.name = mark.name;
    out.visible = mark.visible;
    if (const std::string* rules = property(mark.properties, kRulesProperty)) out.rules = *rules;
    if (const std::string* source = property(mark.properties, kSourceProperty)) out.source = *source;
    int64_t seed = 0;
    if (const std::string* text = property(mark.properties, kSeedProperty); text && !(integer_of(*text, seed) && fits_int32(seed)))
        return fail(error, owner + " has the seed " + quoted_excerpt(*text) + ", not a 32-bit number");
    out.seed = int32_t(seed);
    std::vector<int64_t> groups;
    // A groups property that is present but malformed is refused; an absent one leaves no groups.
    if (const std::string* text = property(mark.properties, kGroupsProperty); text && !numbers_of(*text, groups))
        return fail(error, owner + " has optional groups " + quoted_excerpt(*text) + " that are not numbers");
    // The count is checked before each group's range, so a long list is refused without being
    // range-checked.
    if (groups.size() > kMaxOptionalGroups)
        return fail(error, owner + " turns on more than " + std::to_string(kMaxOptionalGroups) + " optional groups");
    for (int64_t g : groups) {
        if (!fits_int32(g)) return fail(error, owner + " has the optional group " + std::to_string(g) + ", past 32 bits");
        out.optional_groups.push_back(int32_t(g));
    }
    // Drops any tiles left by a layer that was started but never finished.
    laid_.clear();
    return true;
}

bool RuleLayerImport::values(const TiledLayer& mark, const std::vector<uint32_t>& gids, int64_t values_first,
                             Layer& out, std::string& error) {
    // Gid 0 is an empty cell and stays 0. With values_first 40, gid 42 gives value 3; values_first
    // 0 means there is no values tileset, so any nonzero gid is refused.
    out.values.assign(gids.size(), 0);
    for (size_t i = 0; i < gids.size(); ++i) {
        if (gids[i] == 0) continue;
        const int64_t v = int64_t(gids[i]) - values_first + 1;
        if (values_first == 0 || v < 1 || v > kMaxGridValue)
            return fail(error, "layer " + quoted_excerpt(mark.name) + " has gid " + std::to_string(gids[i]) + " at cell " +
                                   std::to_string(i) + ", which is no value of the " + quoted_excerpt(kValuesTilesetName) +
                                   " tileset");
        out.values[i] = uint16_t(v);
    }
    return true;
}

bool RuleLayerImport::tile_of(uint32_t gid, AutoTile& t, const std::string& owner, std::string& error) const {
    // The flip bits are masked off first. The hexagonal-turn bit and gids outside the sheet's
    // range are refused. With sheet_first_ 1, gid 5 gives tile 4.
    const int64_t bare = gid & kGidTileBits;
    if (bare < sheet_first_ || bare >= sheet_end_ || (gid & kGidHexagonalTurn))
        return fail(error, owner + " has gid " + std::to_string(gid) + ", which is no tile of the sheet");
    t.tile = int32_t(bare - sheet_first_);
    t.flips = gid_flips(gid);
    return true;
}

bool RuleLayerImport::laid_tiles(const TiledLayer& layer, const std::vector<uint32_t>& gids, std::string& error) {
    const std::string owner = "layer " + quoted_excerpt(layer.name);
    std::vector<int64_t> facts;  // INDEX RULE CELL a tile
    const std::string* text = property(layer.properties, kTilesProperty);
    // The list must hold whole triples of index, rule and cell.
    if (!text || !numbers_of(*text, facts) || facts.size() % 3 != 0)
        return fail(error, owner + " has no list of its tiles' places, rules and cells");
    size_t n = 0;
    const float alpha = float(layer.opacity);
    // Each nonzero gid, in cell order, takes the next triple, so the list must follow the layer's
    // cells.
    for (size_t i = 0; i < gids.size(); ++i) {
        if (gids[i] == 0) continue;
        if (n == facts.size()) return fail(error, owner + " holds more tiles than its list");
        AutoTile t;
        if (!tile_of(gids[i], t, owner, error)) return false;
        // Cell index to pixels: with width 10 and tile size 16, cell 23 gives x 48, y 32.
        t.x = int32_t(int64_t(i) % width_ * tile_size_);
        t.y = int32_t(int64_t(i) / width_ * tile_size_);
        // Every tile of a laid layer takes the layer's opacity as its alpha.
        t.alpha = alpha;
        if (!fits_int32(facts[n + 1]) || !fits_int32(facts[n + 2]))
            return fail(error, owner + " lists a rule or cell past 32 bits");
        t.rule = int32_t(facts[n + 1]);
        t.cell = int32_t(facts[n + 2]);
        // The limit counts tiles across every layer and object group since start.
        if (int64_t(laid_.size()) == kMaxAutoTiles)
            return fail(error, "the rules laid more than " + std::to_string(kMaxAutoTiles) + " tiles");
        laid_.emplace_back(facts[n], t);
        n += 3;
    }
    // Leftover triples mean the list names tiles this layer does not hold.
    if (n != facts.size()) return fail(error, owner + " lists more tiles than it holds");
    return true;
}

bool RuleLayerImport::laid_objects(const Layer& group, const std::vector<uint32_t>& gids, std::string& error) {
    // Objects and gids pair by position, and pairing stops at the shorter list.
    for (size_t i = 0; i < group.objects.size() && i < gids.size(); ++i) {
        const MapObject& o = group.objects[i];
        const std::string owner = "tile object " + std::to_string(o.id);
        AutoTile t;
        if (!tile_of(gids[i], t, owner, error)) return false;
        // Tiled places a tile object by its bottom-left corner, so y moves up one tile: o.y 48
        // with tile size 16 gives y 32.
        const double y = o.y - double(tile_size_);
        // Both coordinates must be whole pixels within 32 bits.
        if (o.x != std::floor(o.x) || y != std::floor(y) || !fits_int32(int64_t(o.x)) || !fits_int32(int64_t(y)) ||
            std::abs(o.x) > 1e10 || std::abs(y) > 1e10)
            return fail(error, owner + " is not at a whole pixel of 32 bits");
        t.x = int32_t(o.x), t.y = int32_t(y);
        int64_t index = -1, rule = 0, cell = 0;
        const std::string *i_text = property(o.properties, kIndexProperty), *r_text = property(o.properties, kRuleProperty),
                          *c_text = property(o.properties, kCellProperty), *a_text = property(o.properties, kAlphaProperty);
        // Place, rule and cell are required; the place has no range check here, because finish
        // catches any place outside 0 to n-1.
        if (!i_text || !r_text || !c_text || !integer_of(*i_text, index) || !integer_of(*r_text, rule) ||
            !integer_of(*c_text, cell) || !fits_int32(rule) || !fits_int32(cell))
            return fail(error, owner + " has no place, rule and cell of 32 bits");
        t.rule = int32_t(rule), t.cell = int32_t(cell);
        // Alpha is optional, and when present the whole text must parse as a float; when absent,
        // t.alpha keeps its AutoTile default.
        if (a_text && std::from_chars(a_text->data(), a_text->data() + a_text->size(), t.alpha).ptr !=
                          a_text->data() + a_text->size())
            return fail(error, owner + " has the alpha " + quoted_excerpt(*a_text) + ", not a number");
        if (int64_t(laid_.size()) == kMaxAutoTiles)
            return fail(error, "the rules laid more than " + std::to_string(kMaxAutoTiles) + " tiles");
        laid_.emplace_back(index, t);
    }
    return true;
}

bool RuleLayerImport::finish(Layer& out, std::string& error) {
    // Sorts by output place, then checks it. Places {0, 2, 1} pass; {0, 0, 2} fail at i = 1, and
    // so does a gap.
    std::sort(laid_.begin(), laid_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    out.output.clear();
    for (size_t i = 0; i < laid_.size(); ++i) {
        if (laid_[i].first != int64_t(i))
            return fail(error, "layer " + quoted_excerpt(out.name) + " lays tiles whose places are not 0 to " +
                                   std::to_string(laid_.size() - 1) + " each once");
        out.output.push_back(laid_[i].second);
    }
    // Empties laid_ so the next layer starts with none.
    laid_.clear();
    return true;
}
