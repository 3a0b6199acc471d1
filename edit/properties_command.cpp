#include "edit/properties_command.h"

#include "edit/editor_state.h"
#include "edit/map_edit.h"
#include "edit/resize_keeping_cells.h"
#include "ui/map_properties.h"

void resize_through_dialog(EditorState& s) {
    const MapSize size = ask_map_properties(tile_map);
    if (!resize_map(s.history, size.layers, size.width, size.height)) report_refused_size(size);
    keep_layer_in_range(s);
}

void resize_keeping_cells_through_dialog(EditorState& s) {
    const MapSize size = ask_map_properties(tile_map);
    if (!resize_keeping_cells(s.history, size.layers, size.width, size.height)) report_refused_size(size);
    keep_layer_in_range(s);
}
