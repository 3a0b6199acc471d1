// The C face of the rule engine: a tm_rules made from the model's rule layers, and the tiles
// its run lays over a game's grid handed over as the map's are (loader/handed_tiles.h).
#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "base/one_line.h"
#include "loader/handed_tiles.h"
#include "loader/reason.h"
#include "loader/rule_set.h"
#include "map/auto_layer_run.h"
#include "map/grid_layer_checks.h"
#include "map/opaque_tiles.h"
#include "tilemap/tilemap.h"

namespace {

struct RulesOwner {
    tm_rules rules{};
    RuleLayers model;
    std::map<int32_t, std::vector<bool>> opaque;  // by tile size
    std::vector<tm_rule_layer> layers;
    std::vector<tm_rule_value> values;  // each layer's in turn
};

// Holds the tiles one run laid. Its destructor turns them back into AutoTiles before the vector
// frees them, which is why tm_free_tiles deletes through this type.
struct TilesOwner {
    explicit TilesOwner(std::vector<AutoTile>&& t) : tiles(std::move(t)) {}
    ~TilesOwner() { take_back_tiles(tiles); }
    std::vector<AutoTile> tiles;
};

// "" when the grid can be run, else why not.
std::string grid_fault(const uint16_t* values, int width, int height) {
    // Sizes are checked before values is touched, so the loop below only runs over a cell count
    // that passed grids_fit.
    if (width < 1 || height < 1 || !grids_fit(1, width, height))
        return "a grid of " + std::to_string(width) + "x" + std::to_string(height) + " cells is outside 1.." +
               std::to_string(kMaxGridCells) + " cells";
    if (!values) return "no values for the grid";
    const size_t cells = size_t(width) * size_t(height);
    // The first value past kMaxGridValue is reported as column,row; with width 10, index 23 is
    // reported as 3,2.
    for (size_t i = 0; i < cells; ++i)
        if (values[i] > kMaxGridValue)
            return "the value at " + std::to_string(i % size_t(width)) + "," + std::to_string(i / size_t(width)) +
                   " is " + std::to_string(values[i]) + ", past " + std::to_string(kMaxGridValue);
    return "";
}

}  // namespace

tm_rules* adopt_rules(RuleLayers&& layers, const TileArt& art) {
    auto owner = std::make_unique<RulesOwner>();
    owner->model = std::move(layers);
    // opaque_tiles runs once per distinct tile size, so layers of the same size share one table.
    size_t value_total = 0;
    for (const RuleLayer& r : owner->model) {
        value_total += r.values.size();
        if (!owner->opaque.count(r.tile_size)) owner->opaque.emplace(r.tile_size, opaque_tiles(art, r.tile_size));
    }
    // Both vectors get their final sizes before any pointer into them is taken, so push_back never
    // reallocates and each layer's values pointer stays valid.
    owner->values.reserve(value_total);
    owner->layers.reserve(owner->model.size());
    for (const RuleLayer& r : owner->model) {
        const tm_rule_value* first = owner->values.data() + owner->values.size();
        for (const GridValue& v : r.values) owner->values.push_back({v.value, v.name.c_str()});
        owner->layers.push_back({r.name.c_str(), r.tile_size, int(r.values.size()), first});
    }
    owner->rules = {int(owner->layers.size()), owner->layers.data(), owner.get()};
    return &owner.release()->rules;
}

const RuleLayers& rule_layers_of(const tm_rules& rules) { return static_cast<const RulesOwner*>(rules.owner)->model; }

const std::vector<bool>& opaque_of(const tm_rules& rules, const RuleLayer& layer) {
    return static_cast<const RulesOwner*>(rules.owner)->opaque.at(layer.tile_size);
}

extern "C" int tm_lay_tiles(const tm_rules* rules, const char* rule_layer, const uint16_t* values, int width,
                            int height, int32_t seed, const int32_t* optional_groups, int optional_group_count,
                            tm_tiles* out, char* err, size_t errlen) {
    // out is emptied first, so every refusal, and every exception caught below, leaves it empty.
    if (out) *out = tm_tiles{};
    std::string reason;
    try {
        const std::string name = rule_layer ? rule_layer : "";
        const RuleLayers* layers = rules ? &rule_layers_of(*rules) : nullptr;
        // r is dereferenced only once the checks below have left reason empty, so a null rules or
        // an unknown name never reaches it.
        const auto r = layers ? std::find_if(layers->begin(), layers->end(), [&](const RuleLayer& k) { return k.name == name; })
                              : RuleLayers::const_iterator{};
        // Only the first failing check is reported. grid_fault runs last, so values is read only
        // once a rule layer has been found.
        if (!out) reason = "no place for the tiles";
        else if (!layers) reason = "no rules";
        else if (r == layers->end()) reason = "no rule layer " + quoted_excerpt(name) + " in the rules";
        else if (optional_group_count < 0 || (optional_group_count > 0 && !optional_groups))
            reason = "no optional groups for a count of " + std::to_string(optional_group_count);
        else reason = grid_fault(values, width, height);
        if (reason.empty()) {
            const std::vector<uint16_t> grid(values, values + size_t(width) * size_t(height));
            // With a count of 0 and a null optional_groups this is the empty range.
            const std::vector<int32_t> groups(optional_groups, optional_groups + optional_group_count);
            // hand_over_tiles reinterprets the vector's tiles as tm_auto_tiles in place. The owner
            // is released only after *out holds it, so an exception from the run frees everything
            // through unique_ptr.
            auto owner = std::make_unique<TilesOwner>(
                run_auto_rules({*r, grid, width, height, seed, groups, opaque_of(*rules, *r)}));
            *out = {int(owner->tiles.size()), hand_over_tiles(owner->tiles), owner.get()};
            owner.release();
            return 1;
        }
    } catch (const std::bad_alloc&) {
        reason = "out of memory";
    } catch (...) {  // nothing may leave a C function
        reason = "cannot lay the tiles";
    }
    copy_reason(reason, err, errlen);
    return 0;
}

// Deleting the owner turns the tiles back before freeing them. Zeroing *tiles leaves a null owner,
// so a second call deletes nothing.
extern "C" void tm_free_tiles(tm_tiles* tiles) {
    if (!tiles) return;
    delete static_cast<TilesOwner*>(tiles->owner);
    *tiles = tm_tiles{};
}

// Tiles laid with these rules keep their own TilesOwner, so they outlive this delete.
extern "C" void tm_free_rules(tm_rules* rules) {
    if (rules) delete static_cast<RulesOwner*>(rules->owner);
}
