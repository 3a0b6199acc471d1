/*
 * Prepares integer grids and auto-layers for a Tiled export. value_tiles sizes a values tileset
 * from every IntGrid layer's stored values and its named rule layer's declared values, then
 * colours and names each value from the first rule layer that declares it. laid_parts assigns each
 * tile of one layer's output to a tile layer keyed by stacking depth and alpha, or to -1 for a
 * tile object. It then reorders those tile layers bottom first and remaps every assignment to
 * match.
 */
#include "formats/tiled/rule_layer_export.h"

#include <algorithm>

#include "map/grid_layer_checks.h"
#include "map/tile_sheet.h"

namespace {

// Grey, for values that no rule layer names.
constexpr uint32_t kUnnamedValueColour = 0x808080;

// A linear search by name: a null list or no match gives null, and on duplicate names the first
// wins.
const RuleLayer* rule_layer_named(const RuleLayers* rules, const std::string& name) {
    if (!rules) return nullptr;
    for (const RuleLayer& r : *rules)
        if (r.name == name) return &r;
    return nullptr;
}

}  // namespace

bool has_grids(const TileMap& map) { return grid_count(map.stack) > 0; }

ValueTiles value_tiles(const TileMap& map, const RuleLayers* rules) {
    ValueTiles v;
    for (const Layer& l : map.stack) {
        if (l.kind != LayerKind::IntGrid) continue;
        // The count is the largest stored value or rule value, the rule values capped at
        // kMaxGridValue.
        for (uint16_t value : l.values) v.count = std::max<int>(v.count, value);
        if (const RuleLayer* r = rule_layer_named(rules, l.rules))
            for (const GridValue& g : r->values) v.count = std::max<int>(v.count, std::min(g.value, kMaxGridValue));
    }
    // At least one tile, so the values tileset is never empty, even with no grids.
    v.count = std::max(v.count, 1);
    // Columns never exceed what fits across the sheet's width at the map's tile size.
    v.columns = std::min(v.count, kSheetWidth / map.tile_size);
    v.colours.assign(size_t(v.count), kUnnamedValueColour);
    v.names.assign(size_t(v.count), "");
    std::vector<bool> given(size_t(v.count));
    for (const Layer& l : map.stack) {
        const RuleLayer* r = l.kind == LayerKind::IntGrid ? rule_layer_named(rules, l.rules) : nullptr;
        if (!r) continue;
        for (const GridValue& g : r->values) {
            // Values outside 1..count are skipped, and a value already given keeps the first rule
            // layer's colour and name.
            if (g.value < 1 || g.value > v.count || given[size_t(g.value - 1)]) continue;
            given[size_t(g.value - 1)] = true;
            // Keeps only the 0xRRGGBB bits, dropping anything above them.
            v.colours[size_t(g.value - 1)] = g.colour & 0xffffff;
            v.names[size_t(g.value - 1)] = g.name;
        }
    }
    return v;
}

LaidParts laid_parts(const TileMap& map, const Layer& layer) {
    LaidParts p;
    p.part.assign(layer.output.size(), -1);
    const int ts = map.tile_size;
    std::vector<int32_t> depth;  // tiles laid so far at each cell
    // The depth grid is allocated only when there is output to place.
    if (!layer.output.empty()) depth.assign(size_t(map.width) * size_t(map.height), 0);
    for (size_t i = 0; i < layer.output.size(); ++i) {
        const AutoTile& t = layer.output[i];
        // A tile not on a cell corner, or off the map, keeps -1 and is written as a tile object.
        if (t.x % ts != 0 || t.y % ts != 0 || t.x < 0 || t.y < 0 || t.x / ts >= map.width || t.y / ts >= map.height)
            continue;
        // Depth counts the tiles laid so far at this cell, this one included: the third tile laid
        // at a cell gets d = 3.
        const int d = ++depth[size_t(t.x / ts) + size_t(t.y / ts) * size_t(map.width)];
        const auto same = [&](const LaidParts::Part& q) { return q.depth == d && q.alpha == t.alpha; };
        auto at = std::find_if(p.layers.begin(), p.layers.end(), same);
        if (at == p.layers.end()) {
            // Past kMostLaidLayers parts, a new depth and alpha pair becomes a tile object, while
            // pairs already met still take their tiles.
            if (p.layers.size() == size_t(kMostLaidLayers)) continue;
            at = p.layers.insert(at, {d, t.alpha});
        }
        p.part[i] = int32_t(at - p.layers.begin());
    }
    // Depths rise up the stack; the alphas of one depth lie side by side in the order first met.
    std::vector<int32_t> order(p.layers.size()), place(p.layers.size());
    // The stable sort keeps the alphas of one depth in the order first met. Parts met as (2, 1.0),
    // (1, 1.0), (1, 0.5) sort to (1, 1.0), (1, 0.5), (2, 1.0), giving place = [2, 0, 1].
    for (size_t j = 0; j < order.size(); ++j) order[j] = int32_t(j);
    std::stable_sort(order.begin(), order.end(),
                     [&](int32_t a, int32_t b) { return p.layers[size_t(a)].depth < p.layers[size_t(b)].depth; });
    std::vector<LaidParts::Part> sorted;
    for (size_t j = 0; j < order.size(); ++j) place[size_t(order[j])] = int32_t(j), sorted.push_back(p.layers[size_t(order[j])]);
    p.layers = std::move(sorted);
    // Each assignment moves from its old part index to that part's sorted position; -1 stays.
    for (int32_t& q : p.part)
        if (q >= 0) q = place[size_t(q)];
    return p;
}
