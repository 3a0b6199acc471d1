// Shift+P: a resize as other editors make it, every cell kept at its (layer, x, y).
#pragma once

#include "edit/document.h"

// Cells past the new edges are dropped, new cells are empty; one step. Grids' values go as
// cells do, then the rules lay again (a layer whose rules the art lacks keeps those of its
// tiles whose anchor cell stays, where they were). False, changing nothing, for a size the map
// cannot hold.
bool resize_keeping_cells(Document& d, int layers, int width, int height);
