/*
 * Each brush frame walks the square from brush_area row by row and hands every cell to brush_cell.
 * brush_cell picks by tool and button: set or clear the solid or door flag, erase, lay the current
 * tile with laid_flips, or, with a random set active, lay a random tile only the first time a cell
 * is reached in the stroke.
 */
#include "edit/brush.h"

#include <algorithm>

#include "edit/brush_flips.h"
#include "edit/editor_state.h"
#include "edit/map_edit.h"

BrushArea brush_area(int32_t cx, int32_t cy, int32_t size) {
    // Size 4 at cx 10 gives back 1, so columns 9..12; size 3 gives 9..11, centred on 10.
    const int32_t back = (size - 1) / 2;
    return {cx - back, cy - back, size};
}

bool tool_uses_brush(const EditorState& s) {
    return s.tool == ToolMode::Draw || s.tool == ToolMode::Solid || s.tool == ToolMode::Eraser ||
           (s.tool == ToolMode::Door && s.keys == KeyProfile::tiled);
}

void grow_brush(EditorState& s) { s.brush_size = std::min(s.brush_size + 1, kMaxBrushSize); }
void shrink_brush(EditorState& s) { s.brush_size = std::max(s.brush_size - 1, kMinBrushSize); }

namespace {

void brush_cell(EditorState& s, Document& d, int x, int y, int button) {
    if (s.tool == ToolMode::Solid) {
        set_solid(d, x, y, button == 1);
        return;
    }
    if (s.tool == ToolMode::Door) {
        set_door(d, x, y, button == 1);
        return;
    }
    // Solid and Door returned above, so button 2 erases only for the painting tools.
    if (button == 2 || s.tool == ToolMode::Eraser) {
        paint_cell(d, s.current_layer, x, y, -1, 0);
        return;
    }
    if (!s.random.active()) {
        paint_cell(d, s.current_layer, x, y, int16_t(s.current_tile), laid_flips(s));
        return;
    }
    // Checked here because this path takes the cell's index before painting.
    if (!d.map.contains(s.current_layer, x, y)) return;
    // Once painted in a stroke a cell keeps its tile, so holding the button does not re-roll it.
    if (s.random.first_in_stroke(uint32_t(d.map.cell_index(s.current_layer, x, y))))
        paint_cell(d, s.current_layer, x, y, s.random.next(), laid_flips(s));
}

}  // namespace

void brush_frame(EditorState& s, Document& d, int32_t cx, int32_t cy, int button) {
    const BrushArea a = brush_area(cx, cy, s.brush_size);
    for (int32_t y = a.y0; y < a.y0 + a.size; ++y)
        for (int32_t x = a.x0; x < a.x0 + a.size; ++x) brush_cell(s, d, x, y, button);
}
