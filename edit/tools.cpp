#include "edit/tools.h"

#include <algorithm>

#include "edit/editor_state.h"
#include "map/tile_map.h"
#include "platform/platform.h"
#include "ui/mouse_clicks.h"

namespace {

// The sources along one axis whose source and target both lie in [0, size): the rest are
// skipped, so a rectangle far outside the map costs nothing.
struct Span {
    int64_t lo, hi;
};

Span paste_span(int first, int last, int dest, int size) {
    const int64_t shift = int64_t(dest) - first;  // target minus source
    return {std::max<int64_t>({first, 0, -shift}), std::min<int64_t>({last, size - 1, size - 1 - shift})};
}

}  // namespace

void Clipboard::paste(bool all_layers, int from_layer, int to_layer) const {
    const Span is = paste_span(x1, x2, dest_x, tile_map.width);
    const Span js = paste_span(y1, y2, dest_y, tile_map.height);
    for (int64_t i = is.lo; i <= is.hi; ++i)
        for (int64_t j = js.lo; j <= js.hi; ++j) {
            const int tx = int(dest_x + i - x1), ty = int(dest_y + j - y1);
            if (all_layers) {
                for (int k = 0; k < tile_map.layers; ++k) tile_map.cell(k, tx, ty) = tile_map.cell(k, int(i), int(j));
            } else if (tile_map.contains(from_layer, int(i), int(j)) && tile_map.contains(to_layer, tx, ty)) {
                tile_map.cell(to_layer, tx, ty) = tile_map.cell(from_layer, int(i), int(j));
            }
        }
}

void FillRegion::apply(int layer, int tile) const {
    if (layer < 0 || layer >= tile_map.layers) return;
    const int i0 = std::max(x1, 0), i1 = std::min(x2, tile_map.width - 1);
    const int j0 = std::max(y1, 0), j1 = std::min(y2, tile_map.height - 1);
    for (int i = i0; i <= i1; ++i)
        for (int j = j0; j <= j1; ++j) tile_map.cell(layer, i, j).index = int16_t(tile);
}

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

void set_solid_on_every_layer(int cx, int cy, bool solid) {
    for (int k = 0; k < tile_map.layers; ++k) tile_map.cell(k, cx, cy).flags[0] = solid;
}

void click_in_view(EditorState& s, int cx, int cy) {
    switch (s.tool) {
        case EyeDrop:
            if (!tile_map.contains(s.current_layer, cx, cy)) return;
            s.current_tile = tile_map.cell(s.current_layer, cx, cy).index;
            s.tool = Draw;
            break;
        case Copy:
            s.paste_from_layer = s.current_layer;
            if (s.clipboard.corner_toggle == 0) {
                s.clipboard.x1 = cx;
                s.clipboard.y1 = cy;
                s.clipboard.corner_toggle = 1;
            } else {
                s.clipboard.x2 = cx;
                s.clipboard.y2 = cy;
                s.clipboard.corner_toggle = 0;
            }
            break;
        case Paste:
            s.clipboard.dest_x = cx;
            s.clipboard.dest_y = cy;
            s.clipboard.paste(s.draw_all_layers, s.paste_from_layer, s.current_layer);
            break;
        case Fill:
            if (s.fill_region.pending == 1) {
                s.fill_region.x2 = cx;
                s.fill_region.y2 = cy;
                s.fill_region.apply(s.current_layer, s.current_tile);
                s.fill_region.pending = 0;
            } else {
                s.fill_region.x1 = cx;
                s.fill_region.y1 = cy;
                s.fill_region.pending = 1;
            }
            break;
        default:
            break;
    }
}

}  // namespace

void handle_view_mouse(EditorState& s) {
    const int cx = tile_map.to_cell(s.sx, platform::mouse_x());
    const int cy = tile_map.to_cell(s.sy, platform::mouse_y());
    const int held = mouse_held_in(0, s.view_h, 0, s.view_w);
    if (held == 1) {
        if (s.tool == Draw) tile_map.cell(s.current_layer, cx, cy).index = int16_t(s.current_tile);
        if (s.tool == Solid) set_solid_on_every_layer(cx, cy, true);
    }
    if (held == 2) {
        if (s.tool == Draw) tile_map.cell(s.current_layer, cx, cy).index = -1;
        if (s.tool == Solid) set_solid_on_every_layer(cx, cy, false);
    }
    if (mouse_clicked_in(0, s.view_h, 0, s.view_w)) click_in_view(s, cx, cy);
}
