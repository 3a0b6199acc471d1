// What the rules laid, brought up to date with the cells that changed. Every change of a grid's
// values ends here (map_edit's writes, undo and redo, loads and resizes), naming the cells it
// changed, so the rules need look again only around them; every step of the stack (a layer
// added, removed, moved or renamed, and its undo) ends in refresh_all_rules.
#pragma once

#include <cstddef>

#include "edit/document.h"
#include "edit/map_edit.h"

// The layer at `stack_index`: a grid (its own output and that of every auto-layer reading it)
// or an auto-layer (its own). `changed` is in cells, corners inclusive, inside the map.
void refresh_rules(Document& d, size_t stack_index, const CellRect& changed);
// The same for the whole of every grid and auto-layer of the map.
void refresh_all_rules(Document& d);
