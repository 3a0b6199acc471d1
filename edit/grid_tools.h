// The painting tools while an integer grid is the current layer: they lay values where on a
// tile layer they lay tiles. Draw and its brush sizes, the random brush (the value picker's
// set), the eraser and the right button (0, an empty cell), the bucket, Fill, Copy and Paste,
// the stamp and the eye dropper; the solid and door tools still mark the tile layers' cells.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "edit/document.h"

struct EditorState;

// The stack place of the current grid, or none when the tools paint a tile layer (also for a
// grid whose values do not cover the map, which nothing paints).
std::optional<size_t> current_grid_place(const EditorState& state, const TileMap& map);
// The cells 4-connected to (x, y) on the grid at `place` that hold its value, as x + y * width
// in the order found; empty outside the map.
std::vector<uint32_t> value_region(const TileMap& map, size_t place, int x, int y);
// One frame of the view's mouse on the grid: `held` as mouse_held_in says, `clicked` a click
// in the view, at cell (cx, cy).
void grid_mouse(EditorState& state, Document& d, size_t place, int32_t cx, int32_t cy, int held, bool clicked);
