// The object tool's mouse in the view. The left button pressed on an object selects it, and
// moving while held moves it; pressed elsewhere and let go within kClickSlop pixels, it places
// a point at the centre of the cell; moved further, it draws a rectangle from corner to
// corner. Positions and sizes snap to the grid unless Shift is held. A new object is selected.
#pragma once

#include <allegro.h>

#include "edit/document.h"

struct EditorState;

// Screen pixels, at any zoom.
constexpr int kClickSlop = 4;    // pixels the pointer may move and still place a point
constexpr int kPointReach = 4;   // pixels from a point that still pick it

// A new object goes into the current object layer, or as place_object puts it when none was
// chosen.
void handle_object_mouse(EditorState& state, Document& d);
// The rectangle being drawn, if any, over the view in `target`.
void draw_object_tool(BITMAP* target, const EditorState& state);
