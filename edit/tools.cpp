#include "edit/tools.h"

#include <cstdint>
#include <limits>
#include <utility>

#include "edit/brush.h"
#include "edit/bucket_fill.h"
#include "edit/editor_state.h"
#include "edit/map_edit.h"
#include "edit/stamp.h"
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
            s.random.tiles.clear();  // a single tile again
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
            if (!s.fill_region.click(s.fill_region.pending, cx, cy)) break;
            if (s.random.active())
                fill_rect_each(s.history, s.fill_region.rect(), s.current_layer, [&] { return s.random.next(); });
            else
                fill_rect(s.history, s.fill_region.rect(), s.current_layer, int16_t(s.current_tile));
            break;
        case Bucket:
            if (s.random.active())
                bucket_fill_each(s.history, s.current_layer, cx, cy, [&] { return s.random.next(); });
            else
                bucket_fill(s.history, s.current_layer, cx, cy, int16_t(s.current_tile));
            break;
        default:
            break;
    }
}

// The block is read as the press begins, so a stroke over its own source does not smear.
void stamp_held(EditorState& s, int cx, int cy) {
    if (!s.stamp.active) {
        s.stamp.active = true;
        s.stamp.block = read_block(tile_map, s.clipboard.rect(), s.draw_all_layers, s.paste_from_layer);
        s.stamp.ox = cx;
        s.stamp.oy = cy;
        s.stamp.last_x = s.stamp.last_y = std::numeric_limits<int64_t>::min();
    }
    stamp_frame(s.history, s.stamp, cx, cy, s.current_layer);
}

}  // namespace

void handle_view_mouse(EditorState& s) {
    if ((platform::mouse_b() & 3) == 0) {  // both buttons up
        end_stroke(s.history);
        s.stamp.active = false;
        s.random.end_stroke();
    }
    if (s.tool == Object) {
        handle_object_mouse(s);
        return;
    }
    const int cx = tile_map.to_cell(s.sx, platform::mouse_x());
    const int cy = tile_map.to_cell(s.sy, platform::mouse_y());
    const int held = mouse_held_in(0, s.view_h, 0, s.view_w);
    if ((held == 1 || held == 2) && (s.tool == Draw || s.tool == Solid)) brush_frame(s, cx, cy, held);
    if (held == 1 && s.tool == Stamp) stamp_held(s, cx, cy);
    if (s.tool == Terrain)
        terrain_mouse(s, held, nearest_grid_point(s.sx + platform::mouse_x(), tile_map.tile_size),
                      nearest_grid_point(s.sy + platform::mouse_y(), tile_map.tile_size));
    if (mouse_clicked_in(0, s.view_h, 0, s.view_w)) click_in_view(s, cx, cy);
}
