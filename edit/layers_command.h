// L: the layers screen on the document's stack, each of its buttons one layer edit, and the
// layer chosen there made current (a tile layer or an integer grid for the painting tools, an
// auto-layer's grid for an auto-layer, an object layer for the object tool). G and A there add
// a grid and an auto-layer, choosing their rule layer (of the map's tile size) and grid from
// lists where there is more than one.
#pragma once

#include "edit/document.h"

struct EditorState;

void edit_layers(EditorState& state, Document& d);
