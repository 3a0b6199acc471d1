#include "edit/view_guides.h"

#include <cstdint>
#include <utility>

#include "edit/brush.h"
#include "edit/editor_state.h"
#include "map/tile_flips.h"
#include "platform/platform.h"
#include "render/guides.h"

namespace {

bool pointer_in_view(const EditorState& s) {
    const int x = platform::mouse_x(), y = platform::mouse_y();
    return x >= 0 && y >= 0 && x <= s.view_w && y <= s.view_h;
}

// The outline under the pointer: the cells the tool would touch. False when the tool has none.
bool draw_tool_outline(BITMAP* target, const EditorState& s, const TileMap& map, int cx, int cy) {
    if (tool_uses_brush(s) && (s.brush_size > 1 || s.guides)) {
        const BrushArea a = brush_area(cx, cy, s.brush_size);
        draw_cells_outline(target, map, s.sx, s.sy, a.x0, a.y0, a.size, a.size);
        return true;
    }
    const CellRect r = s.clipboard.rect();
    const bool block = s.tool == ToolMode::Stamp || (s.tool == ToolMode::Paste && s.guides);
    if (block && r.x2 >= r.x1 && r.y2 >= r.y1) {
        int64_t w = int64_t(r.x2) - r.x1 + 1, h = int64_t(r.y2) - r.y1 + 1;
        if (s.brush_flips & kFlipDiagonal) std::swap(w, h);  // the block turned a quarter
        draw_cells_outline(target, map, s.sx, s.sy, cx, cy, w, h);
        return true;
    }
    return false;
}

// The tiled profile's copy tool outlines the block its two clicks copied.
void draw_copied_block(BITMAP* target, const EditorState& s, const TileMap& map) {
    const CellRect r = s.clipboard.rect();
    if (s.keys != KeyProfile::tiled || s.tool != ToolMode::Copy || !s.clipboard.copied ||
        s.clipboard.corner_toggle != 0 || r.x2 < r.x1 || r.y2 < r.y1)
        return;
    draw_block_outline(target, map, s.sx, s.sy, r.x1, r.y1, int64_t(r.x2) - r.x1 + 1, int64_t(r.y2) - r.y1 + 1);
}

}  // namespace

void draw_view_guides(BITMAP* target, const EditorState& s, const TileMap& map) {
    draw_copied_block(target, s, map);
    if (s.guides) {
        draw_solid_hatch(target, map, s.sx, s.sy);
        if (s.tool == ToolMode::Fill && s.fill_region.pending == 1)
            draw_corner_mark(target, map, s.sx, s.sy, s.fill_region.x1, s.fill_region.y1);
        if (s.tool == ToolMode::Copy && s.clipboard.corner_toggle == 1)
            draw_corner_mark(target, map, s.sx, s.sy, s.clipboard.x1, s.clipboard.y1);
    }
    if (!pointer_in_view(s)) return;
    const int cx = map.to_cell(s.sx, platform::mouse_x()), cy = map.to_cell(s.sy, platform::mouse_y());
    if (!draw_tool_outline(target, s, map, cx, cy) && s.guides)
        draw_cells_outline(target, map, s.sx, s.sy, cx, cy, 1, 1);
}
