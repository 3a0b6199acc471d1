// L: the layers screen on the document's stack, each of its buttons one layer edit, and the
// layer chosen there made current (a tile layer for the painting tools, an object layer for
// the object tool).
#pragma once

#include "edit/document.h"

struct EditorState;

void edit_layers(EditorState& state, Document& d);
