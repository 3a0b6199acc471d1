#include "edit/tools.h"

#include <utility>

#include "edit/editor_state.h"
#include "edit/map_edit.h"
#include "edit/object_tool.h"
#include "platform/platform.h"
#include "ui/mouse_clicks.h"

void select_tool(EditorState& state, ToolMode t) {
    if (state.tool == t) {
        state.tool = Draw;
        return;
    }
    state.tool = t;
    if (t == Copy) state.clipboard.corner_toggle = 0;
    if (t == Fill) state.fill_region.pending = 0;
}

namespace {

void click_in_view(EditorState& s, int cx, int cy) {
    switch (s.tool) {
        case EyeDrop:
            if (!tile_map.contains(s.current_layer, cx, cy)) return;
            s.current_tile = std::as_const(tile_map).cell(s.current_layer, cx, cy).index;
            s.tool = Draw;
            break;
        case Copy:
            s.paste_from_layer = s.current_layer;
            s.clipboard.click(s.clipboard.corner_toggle, cx, cy);
            break;
        case Paste:
            paste_rect(s.history, s.clipboard.rect(), cx, cy, s.draw_all_layers, s.paste_from_layer,
                       s.current_layer);
            break;
        case Fill:
            if (s.fill_region.click(s.fill_region.pending, cx, cy))
                fill_rect(s.history, s.fill_region.rect(), s.current_layer, int16_t(s.current_tile));
            break;
        default:
            break;
    }
}

}  // namespace

void handle_view_mouse(EditorState& s) {
    if ((platform::mouse_b() & 3) == 0) end_stroke(s.history);  // both buttons up
    if (s.tool == Object) {
        handle_object_mouse(s);
        return;
    }
    const int cx = tile_map.to_cell(s.sx, platform::mouse_x());
    const int cy = tile_map.to_cell(s.sy, platform::mouse_y());
    const int held = mouse_held_in(0, s.view_h, 0, s.view_w);
    if (held == 1) {
        if (s.tool == Draw) paint_cell(s.history, s.current_layer, cx, cy, int16_t(s.current_tile));
        if (s.tool == Solid) set_solid(s.history, cx, cy, true);
    }
    if (held == 2) {
        if (s.tool == Draw) paint_cell(s.history, s.current_layer, cx, cy, -1);
        if (s.tool == Solid) set_solid(s.history, cx, cy, false);
    }
    if (mouse_clicked_in(0, s.view_h, 0, s.view_w)) click_in_view(s, cx, cy);
}
