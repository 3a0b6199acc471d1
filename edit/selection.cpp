/*
 * Handles the copy tool's drag and the tiled profile's clipboard commands. select_frame runs once
 * a frame and finds the left button's edge through SelectDrag::was_down. It writes the drag's
 * corners straight into the clipboard, and cancel_selection_drag puts back what was there before.
 * copy_selection reads those corners into the value block when a grid is current, and into a tile
 * block otherwise. paste_as_stamp makes the matching copy the brush, and choose_brush picks the
 * stamp or Draw for B.
 */
#include "edit/selection.h"

#include <algorithm>
#include <optional>
#include <string>

#include "edit/editor_state.h"
#include "edit/grid_tools.h"
#include "edit/stamp.h"
#include "platform/platform.h"

void select_frame(EditorState& s, const TileMap& map, bool pressed_in_view, int32_t cx, int32_t cy) {
    SelectDrag& g = s.select;
    const bool down = (platform::mouse_b() & 1) != 0;
    // Clamped so a drag past the edge stops at the last cell; the max keeps the upper bound from
    // falling below 0 on an empty map.
    cx = std::clamp(cx, 0, std::max(map.width - 1, 0));
    cy = std::clamp(cy, 0, std::max(map.height - 1, 0));
    // A drag begins only on the frame the button goes down, and only if that press is in the view;
    // the old corners and made flag are saved for Escape.
    if (down && !g.was_down && pressed_in_view) {
        g.before = s.clipboard.rect();
        g.made_before = g.made;
        g.active = true;
        g.ax = cx, g.ay = cy;
        s.paste_from_layer = s.current_layer;
    }
    if (!down) g.active = false;
    if (g.active) {
        // Corners are ordered whichever way the drag runs: from (5, 2) back to (3, 4) gives x 3..5
        // and y 2..4.
        s.clipboard.x1 = std::min(g.ax, cx), s.clipboard.x2 = std::max(g.ax, cx);
        s.clipboard.y1 = std::min(g.ay, cy), s.clipboard.y2 = std::max(g.ay, cy);
        g.made = true;
    }
    g.was_down = down;
}

void cancel_selection_drag(EditorState& s) {
    SelectDrag& g = s.select;
    if (!g.active) return;
    g.active = false;  // was_down stays, so the button still down begins no new drag
    s.clipboard.x1 = g.before.x1, s.clipboard.y1 = g.before.y1;
    s.clipboard.x2 = g.before.x2, s.clipboard.y2 = g.before.y2;
    g.made = g.made_before;
}

void copy_selection(EditorState& s, const Document& d) {
    // With no selection made, both copies stay as they were.
    if (!s.select.made) return note_file_result(s.title, "nothing selected: R, then drag over the cells");
    if (const std::optional<size_t> grid = current_grid_place(s, d.map)) {
        s.values.copied = read_values(d.map, *grid, s.clipboard.rect());
        return note_file_result(s.title, "copied " + std::to_string(s.values.copied.w) + "x" +
                                             std::to_string(s.values.copied.h) + " values");
    }
    s.copied = read_block(d.map, s.clipboard.rect(), s.draw_all_layers, s.paste_from_layer);
    note_file_result(s.title, "copied " + std::to_string(s.copied.w) + "x" + std::to_string(s.copied.h));
}

void paste_as_stamp(EditorState& s) {
    if (s.current_grid >= 0) {
        if (s.values.copied.w == 0) return note_file_result(s.title, "nothing copied: select with R, then Ctrl+C");
        s.tool = ToolMode::Stamp;
        return;
    }
    if (s.copied.w == 0) return note_file_result(s.title, "nothing copied: select with R, then Ctrl+C");
    s.tool = ToolMode::Stamp;
    s.block_brush = true;
}

// B falls back to Draw when the block brush is off or the copied block is empty.
void choose_brush(EditorState& s) { s.tool = s.block_brush && s.copied.w > 0 ? ToolMode::Stamp : ToolMode::Draw; }
