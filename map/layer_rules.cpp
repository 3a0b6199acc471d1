/*
 * Finds what an integer grid or auto-layer lays from, and runs its rules. rules_input looks up, by
 * name, the rule layer in the art and, for an auto-layer, the grid in the map. It checks that the
 * grid has a value for every cell and that the rules match the map's tile size. laid_by_rules then
 * hands these, with the layer's seed, optional groups and the opaque tiles, to run_auto_rules.
 */
#include "map/layer_rules.h"

#include <algorithm>

#include "base/one_line.h"
#include "base/refusal.h"
#include "map/auto_layer_run.h"

bool rules_input(const TileMap& map, size_t place, const RuleLayers& rules, RulesInput& in, std::string& error) {
    in = RulesInput();
    if (place >= map.stack.size()) return fail(error, "there is no layer " + std::to_string(place));
    const Layer& layer = map.stack[place];
    const std::string what = "layer " + quoted_excerpt(layer.name);
    if (layer.kind != LayerKind::IntGrid && layer.kind != LayerKind::Auto)
        return fail(error, what + " is neither an integer grid nor an auto-layer");
    if (layer.rules.empty()) return true;
    // When several rule layers share the name, the first one is taken.
    const auto r = std::find_if(rules.begin(), rules.end(), [&](const RuleLayer& k) { return k.name == layer.rules; });
    if (r == rules.end()) return fail(error, what + " takes the rules " + quoted_excerpt(layer.rules) + ", which the art lacks");
    // A grid runs its rules over its own values, and an auto-layer over the first grid that its
    // source names.
    const Layer* grid = &layer;
    if (layer.kind == LayerKind::Auto) {
        const auto g = std::find_if(map.stack.begin(), map.stack.end(), [&](const Layer& k) {
            return k.kind == LayerKind::IntGrid && k.name == layer.source;
        });
        if (g == map.stack.end())
            return fail(error, what + " reads the grid " + quoted_excerpt(layer.source) + ", which the map lacks");
        grid = &*g;
    }
    if (grid->values.size() != size_t(map.width) * size_t(map.height))
        return fail(error, "layer " + quoted_excerpt(grid->name) + " holds " + std::to_string(grid->values.size()) +
                               " values for " + std::to_string(int64_t(map.width) * map.height) + " cells");
    if (r->tile_size != map.tile_size)
        return fail(error, what + "'s rules lay tiles of " + std::to_string(r->tile_size) + " pixels on cells of " +
                               std::to_string(map.tile_size));
    in = {&*r, size_t(r - rules.begin()), grid};
    return true;
}

bool laid_by_rules(const TileMap& map, size_t place, const RuleLayers& rules, const std::vector<bool>& opaque,
                   std::vector<AutoTile>& laid, std::string& error) {
    RulesInput in;
    if (!rules_input(map, place, rules, in, error)) return false;
    const Layer& layer = map.stack[place];
    // Any failure above returns before `laid` is touched; only a success replaces it, with an
    // empty list when there are no rules.
    if (!in.rules)
        laid.clear();
    else
        laid = run_auto_rules({*in.rules, in.grid->values, map.width, map.height, layer.seed, layer.optional_groups, opaque});
    return true;
}
