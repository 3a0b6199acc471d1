/*
 * Keeps the view rectangle, the chosen tile layer, object layer and grid, and the zoom in step
 * with the map, after the toolbar is shown or hidden or another map comes in.
 */
#include "edit/editor_state.h"

#include <algorithm>

#include "map/view_zoom.h"
#include "platform/display.h"

void fit_view_to_toolbar(EditorState& s, const TileMap& map) {
    // The toolbar takes five tile widths and three tile heights of the screen.
    s.view_w = kScreenW - 5 * map.tile_size;
    s.view_h = kScreenH - 3 * map.tile_size;
}

void fit_view_to_screen(EditorState& s) {
    s.view_w = kScreenW;
    s.view_h = kScreenH;
}

void keep_layer_in_range(EditorState& s, const TileMap& map) {
    // An out-of-range tile layer falls back to 0, not to the topmost layer.
    if (s.current_layer >= map.layers) s.current_layer = 0;
    int object_layers = 0;
    for_each_object_layer(map, [&](const Layer&) { ++object_layers; });
    if (s.current_object_layer >= object_layers) s.current_object_layer = -1;
    int grids = 0;
    for (const Layer& l : map.stack) grids += l.kind == LayerKind::IntGrid;
    if (s.current_grid >= grids) s.current_grid = -1;
}

void keep_zoom_in_range(EditorState& s, const TileMap& map) { s.zoom = std::min(s.zoom, deepest_zoom(map.tile_size)); }
