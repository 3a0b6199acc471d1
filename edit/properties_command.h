// P and M Prop: the map properties dialog, then the size it shows applied through the write path.
#pragma once

#include "edit/document.h"

struct EditorState;

void resize_through_dialog(EditorState& state, Document& d);
// Shift+P: the same dialog, its size applied keeping every cell at its (x, y).
void resize_keeping_cells_through_dialog(EditorState& state, Document& d);
