// X, Y, Z and Shift+Z: the brush's flips (ToolState::brush_flips) mirrored or turned a quarter,
// as Tiled's keys turn its stamp.
#pragma once

#include <cstdint>

#include "edit/editor_state.h"

template <uint8_t (*transform)(uint8_t)>
void flip_brush(EditorState& s) { s.brush_flips = transform(s.brush_flips); }

// The flips of a tile laid by Draw, the bucket or FILL: the brush's, none for an empty cell.
inline uint8_t laid_flips(const EditorState& s) { return s.current_tile < 0 ? 0 : s.brush_flips; }
