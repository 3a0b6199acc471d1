/*
 * Draws the tools' overlays on the view each frame. draw_view_guides draws the tiled profile's
 * lasting selection first, then, with guides on, the solid hatch and any pending corner. Only
 * while the pointer is over the view does it add the tool's outline at the pointer's cell, or a
 * one-cell outline when the tool has none and guides are on.
 */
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
    // The edges view_w and view_h count as inside, the same test handle_view_navigation makes.
    return x >= 0 && y >= 0 && x <= s.view_w && y <= s.view_h;
}

// The outline under the pointer: the cells the tool would touch. False when the tool has none.
bool draw_tool_outline(BITMAP* target, const EditorState& s, const TileMap& map, int cx, int cy) {
    // A one-cell brush shows its outline only with guides on; a larger one always does.
    if (tool_uses_brush(s) && (s.brush_size > 1 || s.guides)) {
        const BrushArea a = brush_area(cx, cy, s.brush_size);
        draw_cells_outline(target, map, s.sx, s.sy, a.x0, a.y0, a.size, a.size, s.zoom);
        return true;
    }
    const CellRect r = s.clipboard.rect();
    const bool block = s.tool == ToolMode::Stamp || (s.tool == ToolMode::Paste && s.guides);
    if (block && s.tool == ToolMode::Stamp && s.keys == KeyProfile::tiled) {  // the block Ctrl+C took
        // A width of 0 means nothing was copied, so there is no outline and the guides' single
        // cell is drawn instead.
        if (s.copied.w == 0) return false;
        int64_t w = s.copied.w, h = s.copied.h;
        if (s.brush_flips & kFlipDiagonal) std::swap(w, h);
        draw_cells_outline(target, map, s.sx, s.sy, cx, cy, w, h);
        return true;
    }
    // The corners are inclusive: x1 = 2, x2 = 4, y1 = y2 = 1 gives a 3 by 1 block, or 1 by 3 with
    // the diagonal flip.
    if (block && r.x2 >= r.x1 && r.y2 >= r.y1) {
        int64_t w = int64_t(r.x2) - r.x1 + 1, h = int64_t(r.y2) - r.y1 + 1;
        if (s.brush_flips & kFlipDiagonal) std::swap(w, h);  // the block turned a quarter
        draw_cells_outline(target, map, s.sx, s.sy, cx, cy, w, h, s.zoom);
        return true;
    }
    return false;
}

}  // namespace

void draw_view_guides(BITMAP* target, const EditorState& s, const TileMap& map) {
    if (s.keys == KeyProfile::tiled && s.select.made) {  // the selection stays shown, as in Tiled
        const CellRect r = s.clipboard.rect();
        // The selection is drawn before the guides so that they show over it.
        draw_block_outline(target, map, s.sx, s.sy, r.x1, r.y1, int64_t(r.x2) - r.x1 + 1, int64_t(r.y2) - r.y1 + 1,
                           s.zoom);
    }
    if (s.guides) {
        draw_solid_hatch(target, map, s.sx, s.sy, s.zoom);
        if (s.tool == ToolMode::Fill && s.fill_region.pending == 1)
            draw_corner_mark(target, map, s.sx, s.sy, s.fill_region.x1, s.fill_region.y1, s.zoom);
        if (s.tool == ToolMode::Copy && s.clipboard.corner_toggle == 1)
            draw_corner_mark(target, map, s.sx, s.sy, s.clipboard.x1, s.clipboard.y1, s.zoom);
    }
    if (!pointer_in_view(s)) return;
    const int cx = map.to_cell(s.sx, platform::mouse_x() * s.zoom);
    const int cy = map.to_cell(s.sy, platform::mouse_y() * s.zoom);
    // The pointer's single cell is drawn only where the tool drew no outline of its own.
    if (!draw_tool_outline(target, s, map, cx, cy) && s.guides)
        draw_cells_outline(target, map, s.sx, s.sy, cx, cy, 1, 1, s.zoom);
}
