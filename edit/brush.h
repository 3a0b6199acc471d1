// The Draw brush, the eraser, the solid tool and (in the tiled profile) the Door tool at sizes
// from 1x1 to 8x8 cells, painted from the pointer's cell minus (size - 1) / 2 in each axis, so
// odd sizes are centred.
#pragma once

#include <cstdint>

#include "edit/document.h"

struct EditorState;

constexpr int32_t kMinBrushSize = 1;
constexpr int32_t kMaxBrushSize = 8;

struct BrushArea {
    int32_t x0, y0, size;  // top-left cell and side
};

BrushArea brush_area(int32_t cx, int32_t cy, int32_t size);

// The tool paints with the brush: Draw, Solid, and Door in the tiled profile.
bool tool_uses_brush(const EditorState& state);
void grow_brush(EditorState& state);
void shrink_brush(EditorState& state);
// One frame of a stroke of the brush's tool at the pointer's cell: button 1 paints or sets the
// flag (solid, door), 2 erases or clears it; the eraser erases with either. Cells outside the
// map are skipped.
void brush_frame(EditorState& state, Document& d, int32_t cx, int32_t cy, int button);
