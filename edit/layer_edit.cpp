/*
 * Checks each stack edit against the map and the document's rule layers, then describes it as a
 * LayerStep holding the change's other side and hands it to the history, which makes it as a redo
 * would. A Presence step with `held` set carries a new layer in; one without it takes the layer at
 * `place` out. A Look step carries the name and visibility the layer is to get. Every step that is
 * made counts an object change and refreshes all rules; a refused edit builds no step.
 */
#include "edit/layer_edit.h"

#include <cstdint>
#include <utility>

#include "base/one_line.h"
#include "edit/rule_refresh.h"
#include "map/grid_layer_checks.h"
#include "map/object_checks.h"

namespace {

// "" for a place on the stack, else why not.
std::string on_stack(const TileMap& map, size_t place) {
    // A place equal to the stack's size is refused here: this check is for layers that exist, not
    // for insertion points.
    if (place < map.stack.size()) return "";
    return "there is no layer " + std::to_string(place) + " in a stack of " + std::to_string(map.stack.size());
}

bool name_taken(const TileMap& map, const std::string& name) {
    for (const Layer& l : map.stack)
        if (l.name == name) return true;
    return false;
}

// "" unless `l` is a grid an auto-layer reads, which would then read nothing.
std::string read_by(const TileMap& map, const Layer& l) {
    // Only an integer grid can be read by an auto-layer, so other kinds pass at once.
    if (l.kind != LayerKind::IntGrid) return "";
    // The first auto-layer whose source matches names the reader in the message.
    for (const Layer& a : map.stack)
        if (a.kind == LayerKind::Auto && a.source == l.name)
            return "the auto-layer " + quoted_excerpt(a.name) + " reads the grid " + quoted_excerpt(l.name) +
                   "; remove it first";
    return "";
}

// The step is made as a redo would make it, and every such change may move objects' places.
// A grid taken out, put back or renamed changes what the auto-layers read.
void perform(Document& d, LayerStep&& step) {
    d.history.perform(d.map, std::move(step));
    ++d.object_changes;
    refresh_all_rules(d);
}

}  // namespace

// Counts the layers of `kind`, then steps past taken names. Example: tile layers "Tile Layer 1"
// and "Tile Layer 3" give n = 3; that name is taken, so the result is "Tile Layer 4". Any kind
// other than the first three gets the auto-layer stem.
std::string new_layer_name(const TileMap& map, LayerKind kind) {
    const char* stem = kind == LayerKind::Tiles     ? "Tile Layer "
                       : kind == LayerKind::Objects ? "Object Layer "
                       : kind == LayerKind::IntGrid ? "IntGrid Layer "
                                                    : "Auto Layer ";
    int64_t n = 1;
    for (const Layer& l : map.stack) n += l.kind == kind;
    while (name_taken(map, stem + std::to_string(n))) ++n;
    return stem + std::to_string(n);
}

// `place` may equal the stack's size, which puts the layer on top.
std::string add_layer(Document& d, LayerKind kind, size_t place) {
    const TileMap& map = d.map;
    if (place > map.stack.size())
        return "a layer goes at a place from 0 to " + std::to_string(map.stack.size()) + ", not " +
               std::to_string(place);
    const bool tiles = kind == LayerKind::Tiles;
    if (tiles && map.layers >= INT16_MAX) return "a map holds at most " + std::to_string(INT16_MAX) + " tile layers";
    // Asked with one layer more than now: three tile layers of 100x100 ask whether four of 100x100
    // fit.
    if (tiles && !size_fits(map.layers + 1, map.width, map.height))
        return "another layer of " + std::to_string(map.width) + "x" + std::to_string(map.height) +
               " cells would take the map past its limit of " + std::to_string(kMaxCells) + " cells";
    LayerStep step;
    step.kind = LayerStep::Kind::Presence;
    step.place = uint32_t(place);
    // `held` set: the layer is out of the map and in the step, so making the step puts it in.
    step.held = true;
    step.layer.kind = kind;
    step.layer.name = new_layer_name(map, kind);
    // Only tile layers carry cells, one default Tile per cell of the map; an object layer has
    // none.
    if (tiles) step.cells.resize(size_t(map.width) * size_t(map.height));
    perform(d, std::move(step));
    return "";
}

namespace {

// "" when the rule layer is the document's and of the map's tile size, else why not.
std::string usable_rules(const Document& d, const std::string& name) {
    // Only the first rule layer of that name decides, whether or not its tile size matches.
    for (const RuleLayer& r : d.rules)
        if (r.name == name) {
            if (r.tile_size == d.map.tile_size) return "";
            return "the rule layer " + one_line(name) + " lays " + std::to_string(r.tile_size) +
                   "-pixel tiles, the map has " + std::to_string(d.map.tile_size);
        }
    return "no rule layer " + one_line(name) + " in the datafile";
}

// The layer's name is always replaced by new_layer_name, so callers need not set one.
std::string add_rule_layer(Document& d, size_t place, Layer&& layer) {
    if (place > d.map.stack.size())
        return "a layer goes at a place from 0 to " + std::to_string(d.map.stack.size()) + ", not " +
               std::to_string(place);
    // The place is checked before the rules, so an out-of-range place is the reason shown even
    // when the rules are also unusable.
    if (const std::string why = usable_rules(d, layer.rules); !why.empty()) return why;
    layer.name = new_layer_name(d.map, layer.kind);
    LayerStep step;
    step.kind = LayerStep::Kind::Presence;
    step.place = uint32_t(place);
    step.held = true;
    step.layer = std::move(layer);
    perform(d, std::move(step));
    return "";
}

}  // namespace

std::string add_grid_layer(Document& d, size_t place, const std::string& rules) {
    Layer l;
    l.kind = LayerKind::IntGrid;
    l.rules = rules;
    // One zero per cell of the map, the size is_grid in map_edit requires before any grid write.
    l.values.assign(size_t(d.map.width) * size_t(d.map.height), 0);
    return add_rule_layer(d, place, std::move(l));
}

std::string add_auto_layer(Document& d, size_t place, const std::string& rules, const std::string& source) {
    bool found = false;
    // The source must name an existing integer grid; a layer of another kind with that name does
    // not count.
    for (const Layer& l : d.map.stack) found = found || (l.kind == LayerKind::IntGrid && l.name == source);
    if (!found) return "no grid named " + one_line(source) + " for the auto-layer to read";
    Layer l;
    l.kind = LayerKind::Auto;
    l.rules = rules;
    l.source = source;
    return add_rule_layer(d, place, std::move(l));
}

// Checks run in order (the place, the last tile layer, a grid still read), and the first failure
// is the reason returned.
std::string remove_layer(Document& d, size_t place) {
    if (const std::string why = on_stack(d.map, place); !why.empty()) return why;
    if (d.map.stack[place].kind == LayerKind::Tiles && d.map.layers <= 1) return "a map keeps at least one tile layer";
    if (const std::string why = read_by(d.map, d.map.stack[place]); !why.empty()) return why;
    LayerStep step;
    step.kind = LayerStep::Kind::Presence;
    // `held` stays false: the layer is in the map, so making the step takes it out.
    step.place = uint32_t(place);
    perform(d, std::move(step));
    return "";
}

std::string move_layer(Document& d, size_t place, int direction) {
    if (const std::string why = on_stack(d.map, place); !why.empty()) return why;
    if (direction != 1 && direction != -1) return "a layer moves one place up or down";
    // Example: in a stack of 4, place 3 cannot move up, since 3 + 1 >= 4.
    if (direction == 1 && place + 1 >= d.map.stack.size()) return "the layer is at the top already";
    if (direction == -1 && place == 0) return "the layer is at the bottom already";
    LayerStep step;
    step.kind = LayerStep::Kind::Order;
    // Moving place 3 down swaps places 2 and 3, so the step names 2; moving it up swaps 3 and 4
    // and names 3.
    step.place = uint32_t(direction == 1 ? place : place - 1);  // the lower of the two
    perform(d, std::move(step));
    return "";
}

std::string rename_layer(Document& d, size_t place, const std::string& name) {
    if (const std::string why = on_stack(d.map, place); !why.empty()) return why;
    if (std::string why; !check_name(name, "layer name", why)) return why;
    const Layer& l = d.map.stack[place];
    // An unchanged name records no step and returns no refusal.
    if (l.name == name) return "";
    if (l.kind == LayerKind::IntGrid && name.empty()) return "a grid layer needs the name auto-layers read it by";
    // The layer's own name differs from `name` here, so any grid found by that name is another
    // layer. Layers of other kinds may share names.
    if (l.kind == LayerKind::IntGrid && grid_named(d.map.stack, name))
        return "another grid layer is named " + quoted_excerpt(name);
    LayerStep step;
    step.kind = LayerStep::Kind::Look;
    step.place = uint32_t(place);
    step.layer.name = name;
    // The current visibility goes with the new name, so the Look swap changes only the name.
    step.layer.visible = l.visible;
    perform(d, std::move(step));
    return "";
}

std::string show_layer(Document& d, size_t place, bool visible) {
    if (const std::string why = on_stack(d.map, place); !why.empty()) return why;
    const Layer& l = d.map.stack[place];
    if (l.visible == visible) return "";
    LayerStep step;
    step.kind = LayerStep::Kind::Look;
    step.place = uint32_t(place);
    // The current name goes with the new visibility, so no rename happens and no auto-layer source
    // changes.
    step.layer.name = l.name;
    step.layer.visible = visible;
    perform(d, std::move(step));
    return "";
}
