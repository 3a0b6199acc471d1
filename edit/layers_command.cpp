#include "edit/layers_command.h"

#include "edit/editor_state.h"
#include "edit/layer_edit.h"
#include "ui/layers_screen.h"

namespace {

// The stack place of the layer the tools act on: the chosen object layer, or else the current
// tile layer.
size_t current_place(const EditorState& s, const TileMap& map) {
    int n = s.current_object_layer;
    if (n >= 0)
        for (size_t i = 0; i < map.stack.size(); ++i)
            if (map.stack[i].kind == LayerKind::Objects && n-- == 0) return i;
    return map.stack_place(s.current_layer);
}

void choose(EditorState& s, const TileMap& map, size_t place) {
    const int tiles = map.tile_layer_number(place);
    if (tiles >= 0) {
        s.current_layer = tiles;
        s.current_object_layer = -1;
        return;
    }
    int n = 0;
    for (size_t i = 0; i < place; ++i) n += map.stack[i].kind == LayerKind::Objects;
    s.current_object_layer = n;
}

}  // namespace

void edit_layers(EditorState& s, Document& d) {
    keep_layer_in_range(s, d.map);
    LayerCommands c;
    c.add = [&](size_t place, LayerKind kind) { return add_layer(d, kind, place); };
    c.remove = [&](size_t place) { return remove_layer(d, place); };
    c.move = [&](size_t place, int by) { return move_layer(d, place, by); };
    c.rename = [&](size_t place, const std::string& name) { return rename_layer(d, place, name); };
    c.show = [&](size_t place, bool shown) { return show_layer(d, place, shown); };
    const size_t chosen = run_layers_screen(d.map, current_place(s, d.map), c, s.keys);
    choose(s, d.map, chosen);
    keep_layer_in_range(s, d.map);
}
