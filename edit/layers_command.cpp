/*
 * Runs the layers screen with commands bound to the document's stack edits, then makes the layer
 * chosen there current in the editor state. The screen is given the stack place of the current
 * layer and returns a place. choose maps that place back to a tile layer number, a grid number or
 * an object layer number, each counting only the layers of that kind below it. Adding a grid or an
 * auto-layer first offers lists of rule layers of the map's tile size and of grids; a list with
 * one entry is skipped, and leaving a list with Escape adds nothing.
 */
#include "edit/layers_command.h"

#include <optional>
#include <string>
#include <vector>

#include "edit/editor_state.h"
#include "edit/grid_tools.h"
#include "edit/layer_edit.h"
#include "ui/layers_screen.h"
#include "ui/name_choice.h"

namespace {

// The stack place of the layer the tools act on: the chosen object layer, or else the current
// tile layer.
size_t current_place(const EditorState& s, const TileMap& map) {
    // Counts down over object layers only. Example: current_object_layer 1 with object layers at
    // places 2 and 5 returns 5. A number past the last object layer falls through to the grid and
    // then the tile layer.
    int n = s.current_object_layer;
    if (n >= 0)
        for (size_t i = 0; i < map.stack.size(); ++i)
            if (map.stack[i].kind == LayerKind::Objects && n-- == 0) return i;
    if (const std::optional<size_t> grid = current_grid_place(s, map)) return *grid;
    return map.stack_place(s.current_layer);
}

// The number of the grid at stack place `place` among the grids, 0 the lowest.
int grid_number(const TileMap& map, size_t place) {
    // Example: grids at places 1, 4 and 6 give place 4 the number 1.
    int n = 0;
    for (size_t i = 0; i < place; ++i) n += map.stack[i].kind == LayerKind::IntGrid;
    return n;
}

// An auto-layer chosen makes the grid it reads current, as that is what its tiles follow.
void choose(EditorState& s, const TileMap& map, size_t place) {
    // A non-negative tile layer number means a tile layer was chosen. It becomes current, and the
    // object and grid choices are cleared.
    const int tiles = map.tile_layer_number(place);
    if (tiles >= 0) {
        s.current_layer = tiles;
        s.current_object_layer = -1;
        s.current_grid = -1;
        return;
    }
    const Layer& layer = map.stack[place];
    if (layer.kind == LayerKind::IntGrid || layer.kind == LayerKind::Auto) {
        s.current_object_layer = -1;
        s.current_grid = -1;
        // For a grid, the match is its own place; for an auto-layer, it is the grid named by its
        // source. If no grid has that name, current_grid stays -1.
        for (size_t i = 0; i < map.stack.size(); ++i) {
            const bool grid = map.stack[i].kind == LayerKind::IntGrid;
            if (grid && (i == place || (layer.kind == LayerKind::Auto && map.stack[i].name == layer.source)))
                s.current_grid = grid_number(map, i);
        }
        return;
    }
    // An object layer becomes current by its number among object layers. The tile layer and grid
    // choices are left as they were, since current_place checks the object layer first.
    int n = 0;
    for (size_t i = 0; i < place; ++i) n += map.stack[i].kind == LayerKind::Objects;
    s.current_object_layer = n;
}

// The name chosen from `names`: the one there is at once, else from the list; none when the
// list was left with Escape.
std::optional<std::string> one_of(const std::string& title, const std::vector<std::string>& names) {
    // A single entry is returned without showing the list.
    if (names.size() == 1) return names.front();
    const std::optional<size_t> i = choose_name(title, names);
    if (!i) return std::nullopt;
    return names[*i];
}

std::vector<std::string> rules_of_tile_size(const Document& d) {
    std::vector<std::string> names;
    // Kept in the datafile's order, which is the order the list shows.
    for (const RuleLayer& r : d.rules)
        if (r.tile_size == d.map.tile_size) names.push_back(r.name);
    return names;
}

std::string no_rules(const Document& d) {
    return "no rule layers of " + std::to_string(d.map.tile_size) + "-pixel tiles in the datafile";
}

std::string add_grid_through_choice(Document& d, size_t place) {
    const std::vector<std::string> rules = rules_of_tile_size(d);
    // No rules of the map's tile size is reported before any list appears. Escape returns "",
    // which adds nothing and shows nothing.
    if (rules.empty()) return no_rules(d);
    const std::optional<std::string> name = one_of("The new grid's rules", rules);
    return name ? add_grid_layer(d, place, *name) : "";
}

std::string add_auto_through_choice(Document& d, size_t place) {
    std::vector<std::string> grids;
    for (const Layer& l : d.map.stack)
        if (l.kind == LayerKind::IntGrid) grids.push_back(l.name);
    // Grids are checked before rules, so a map without grids reports that first.
    if (grids.empty()) return "an auto-layer reads a grid: add a grid first";
    const std::vector<std::string> rules = rules_of_tile_size(d);
    if (rules.empty()) return no_rules(d);
    const std::optional<std::string> source = one_of("The grid the auto-layer reads", grids);
    if (!source) return "";
    const std::optional<std::string> name = one_of("The auto-layer's rules", rules);
    return name ? add_auto_layer(d, place, *name, *source) : "";
}

}  // namespace

void edit_layers(EditorState& s, Document& d) {
    // Brought into range first, so current_place looks up valid layer numbers.
    keep_layer_in_range(s, d.map);
    LayerCommands c;
    // Each command reorders its arguments for layer_edit and captures `d` by reference, which
    // stays valid only while the screen runs.
    c.add = [&](size_t place, LayerKind kind) { return add_layer(d, kind, place); };
    c.remove = [&](size_t place) { return remove_layer(d, place); };
    c.move = [&](size_t place, int by) { return move_layer(d, place, by); };
    c.rename = [&](size_t place, const std::string& name) { return rename_layer(d, place, name); };
    c.show = [&](size_t place, bool shown) { return show_layer(d, place, shown); };
    c.add_grid = [&](size_t place) { return add_grid_through_choice(d, place); };
    c.add_auto = [&](size_t place) { return add_auto_through_choice(d, place); };
    const size_t chosen = run_layers_screen(d.map, current_place(s, d.map), c, s.keys);
    choose(s, d.map, chosen);
    // Checked again, as the screen's edits may have removed or moved the layers these numbers
    // pointed at.
    keep_layer_in_range(s, d.map);
}
