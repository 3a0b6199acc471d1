// The stack's edits: a layer added, removed, moved, renamed, shown or hidden, each one step of
// the document's history that undo and redo restore exactly. A place is a stack place, 0 the
// bottom. Each returns "" when done; a refused edit changes nothing and returns the one line
// that says why, for the caller to show.
#pragma once

#include <cstddef>
#include <string>

#include "edit/document.h"
#include "map/layer.h"

// A new layer of `kind` at `place` (0 ..  the stack's size), so that the layer there and those
// above move up: a tile layer of empty cells, or an object layer of no objects, named by
// new_layer_name. Refused past the map file's limits: INT16_MAX tile layers, kMaxCells cells.
std::string add_layer(Document& d, LayerKind kind, size_t place);
// An integer grid of empty cells taking the rule layer `rules` of `d.rules`, which must be of
// the map's tile size; an auto-layer reading the grid named `source` by the rule layer `rules`.
// Both are named by new_layer_name and, as every edit of the stack, end in refresh_all_rules.
std::string add_grid_layer(Document& d, size_t place, const std::string& rules);
std::string add_auto_layer(Document& d, size_t place, const std::string& rules, const std::string& source);
// Refused for the last tile layer: a map keeps at least one; and for a grid an auto-layer reads.
std::string remove_layer(Document& d, size_t place);
// Past the layer above (`direction` +1) or below (-1). Two tile layers trade their cells.
std::string move_layer(Document& d, size_t place, int direction);
// Names are checked as the map file's are (a grid's is needed, and another grid's refused); a
// grid renamed renames the source of the auto-layers reading it, in the same step. A name or
// visibility the layer has already records no step.
std::string rename_layer(Document& d, size_t place, const std::string& name);
std::string show_layer(Document& d, size_t place, bool visible);

// "Tile Layer N", "Object Layer N", "IntGrid Layer N" or "Auto Layer N" as Tiled names a new layer, N one more than the layers of
// that kind, or the first number past it no layer's name has taken.
std::string new_layer_name(const TileMap& map, LayerKind kind);
