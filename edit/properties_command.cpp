/*
 * Both commands take a size from the properties dialog and apply it with resize_map or
 * resize_keeping_cells, report a size that is refused, and call keep_layer_in_range whether or not
 * the size changed.
 */
#include "edit/properties_command.h"

#include "edit/editor_state.h"
#include "edit/map_edit.h"
#include "edit/resize_keeping_cells.h"
#include "ui/map_properties.h"

void resize_through_dialog(EditorState& s, Document& d) {
    const MapSize size = ask_map_properties(d.map, s.keys);
    if (!resize_map(d, size.layers, size.width, size.height)) report_refused_size(size);
    keep_layer_in_range(s, d.map);
}

void resize_keeping_cells_through_dialog(EditorState& s, Document& d) {
    const MapSize size = ask_map_properties(d.map, s.keys);
    if (!resize_keeping_cells(d, size.layers, size.width, size.height)) report_refused_size(size);
    keep_layer_in_range(s, d.map);
}
