// X, Y, Z and Shift+Z: the brush's flips (ToolState::brush_flips) mirrored or turned a quarter,
// as Tiled's keys turn its stamp.
#pragma once

#include <cstdint>

#include "edit/editor_state.h"

template <uint8_t (*transform)(uint8_t)>
void flip_brush(EditorState& s) { s.brush_flips = transform(s.brush_flips); }
