/*
 * Keeps each layer's rule-laid tiles in step with its grid. refresh_rules relays one grid and
 * every auto-layer whose source is that grid's name, limited to the changed cells.
 * refresh_all_rules relays every grid and auto-layer whole and turns the first failure's reason
 * into rules_note, unless it repeats the last reason noted. take_rules swaps in new rule layers
 * and opaque tables, clears both notes, then relays everything. All of them go through relay,
 * which writes chunks and empties the flat output; flatten_rule_outputs rebuilds that output from
 * the chunks.
 */
#include "edit/rule_refresh.h"

#include <string>
#include <utility>

#include "map/auto_layer_run.h"
#include "map/layer_rules.h"

namespace {

// The empty list used when the rule layer's index lies past the document's opaque tables.
const std::vector<bool> kNoOpaque;

// The layer laid again where `changed` reaches, or whole without it. False with the reason
// when it cannot be: it keeps what it has.
bool relay(Document& d, size_t place, const CellRect* changed, std::string& why) {
    RulesInput in;
    if (!rules_input(d.map, place, d.rules, in, why)) return false;
    Layer& layer = d.map.stack[place];
    if (!in.rules) return true;  // names none: what it holds is not the rules' to change
    // Opaque tiles are kept by rule layer, so the index comes from rules_input, not from the stack
    // place.
    const std::vector<bool>& opaque = in.rules_place < d.opaque.size() ? d.opaque[in.rules_place] : kNoOpaque;
    const AutoLayerRun run{*in.rules,  in.grid->values,        d.map.width, d.map.height,
                           layer.seed, layer.optional_groups, opaque};
    // A partial rerun needs chunks from an earlier run to patch; with none, or with no changed
    // rectangle, every chunk is built anew.
    if (changed && !layer.chunks.empty())
        rerun_auto_rule_chunks(run, *changed, layer.chunks);
    else
        layer.chunks = run_auto_rule_chunks(run);
    if (!layer.output.empty()) layer.output = {};  // the chunks hold the tiles now
    return true;
}

}  // namespace

void refresh_rules(Document& d, size_t stack_index, const CellRect& changed) {
    if (stack_index >= d.map.stack.size()) return;
    std::string why;
    const Layer& layer = d.map.stack[stack_index];
    if (layer.kind == LayerKind::Auto) {
        // The reason is dropped here: a failing auto-layer keeps its tiles and raises no note.
        relay(d, stack_index, &changed, why);
        return;
    }
    if (layer.kind != LayerKind::IntGrid) return;
    // Copied before relay rewrites layers of the stack, since every auto-layer's source is
    // compared against it afterwards.
    const std::string name = layer.name;
    relay(d, stack_index, &changed, why);
    for (size_t i = 0; i < d.map.stack.size(); ++i)
        if (d.map.stack[i].kind == LayerKind::Auto && d.map.stack[i].source == name) relay(d, i, &changed, why);
}

void refresh_all_rules(Document& d) {
    std::string first;
    for (size_t i = 0; i < d.map.stack.size(); ++i) {
        const LayerKind kind = d.map.stack[i].kind;
        std::string why;
        if ((kind == LayerKind::IntGrid || kind == LayerKind::Auto) && !relay(d, i, nullptr, why) && first.empty())
            first = why;
    }
    // The same missing rule layer met on every refresh gives one note, not one per call.
    if (first.empty() || first == d.rules_noted) return;
    d.rules_note = first + "; its tiles stay as they were";
    d.rules_noted = first;
}

void take_rules(Document& d, RuleLayers rules, std::vector<std::vector<bool>> opaque) {
    d.rules = std::move(rules);
    d.opaque = std::move(opaque);
    // Cleared so that a reason noted under the old rules can be noted again under the new ones.
    d.rules_note.clear();
    d.rules_noted.clear();
    refresh_all_rules(d);
}

// Layers with no chunks, or whose output already holds tiles, are left as they are.
void flatten_rule_outputs(TileMap& map) {
    for (Layer& l : map.stack)
        if (!l.chunks.empty() && l.output.empty()) l.output = flat_rule_tiles(l.chunks);
}
