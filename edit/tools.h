// The editing tools that act on the map from the view area.
#pragma once

#include <cstdint>

enum ToolMode : int32_t { Draw = 0, EyeDrop = 1, Copy = 2, Paste = 3, Fill = 4, Solid = 5, Door = 6 };

struct Clipboard {
    int32_t corner_toggle = 0;  // 0: the next Copy click sets the first corner
    int32_t x1 = 0, y1 = 0;
    int32_t x2 = 0, y2 = 0;
    int32_t dest_x = 0, dest_y = 0;

    // Cell by cell with no intermediate copy: an overlapping paste reads cells it already wrote.
    // Pairs whose source or target lies outside the map are skipped.
    void paste(bool all_layers, int from_layer, int to_layer) const;
};

struct FillRegion {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int32_t pending = 0;  // 1 once the first corner is set

    void apply(int layer, int tile) const;  // cells outside the map are skipped
};

struct EditorState;

void select_tool(EditorState& state, ToolMode t);
void handle_view_mouse(EditorState& state);
