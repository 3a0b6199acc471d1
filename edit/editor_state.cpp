#include "edit/editor_state.h"

#include "edit/map_edit.h"
#include "platform/display.h"

void fit_view_to_toolbar(EditorState& s) {
    s.view_w = kScreenW - 5 * tile_map.tile_size;
    s.view_h = kScreenH - 3 * tile_map.tile_size;
}

void fit_view_to_screen(EditorState& s) {
    s.view_w = kScreenW;
    s.view_h = kScreenH;
}

void keep_layer_in_range(EditorState& s) {
    if (s.current_layer >= tile_map.layers) s.current_layer = 0;
}
