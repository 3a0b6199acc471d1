// What the rules laid, brought up to date with the cells that changed. Every change of a grid's
// values ends here (map_edit's writes, undo and redo, loads and resizes), naming the cells it
// changed, so the rules need look again only around them; every step of the stack (a layer
// added, removed, moved or renamed, and its undo) ends in refresh_all_rules. The tiles are kept
// by chunks (Layer::chunks), laid again only where a change reaches; a layer whose rules the
// art lacks, or that names none, keeps the output it has.
#pragma once

#include <cstddef>
#include <vector>

#include "edit/document.h"
#include "map/cell_rect.h"

// The layer at `stack_index`: a grid (its own output and that of every auto-layer reading it)
// or an auto-layer (its own). `changed` is in cells, corners inclusive, inside the map.
void refresh_rules(Document& d, size_t stack_index, const CellRect& changed);
// Every grid and auto-layer of the map laid anew; the first layer that cannot be becomes the
// document's rules_note unless it was the last one noted.
void refresh_all_rules(Document& d);
// The art's rule layers and opaque tiles (by rule layer, at its tile size), then every layer
// laid by them.
void take_rules(Document& d, RuleLayers rules, std::vector<std::vector<bool>> opaque);
// Every layer's output as one list in `output`, as the map file keeps it: before a save.
void flatten_rule_outputs(TileMap& map);
