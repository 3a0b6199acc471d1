// Shift+P: a resize as other editors make it, every cell kept at its (layer, x, y).
#pragma once

#include "edit/history.h"

// Cells past the new edges are dropped, new cells are empty; one step. False, changing
// nothing, for a size the map cannot hold.
bool resize_keeping_cells(History& h, int layers, int width, int height);
