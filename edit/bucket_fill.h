// The bucket: the cells 4-connected to a cell that hold its index on one layer, filled with
// another index, and given `flips` where a fill takes them (else each keeps its own). Flags
// stay as they are.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "edit/document.h"
#include "edit/history.h"
#include "map/tile_map.h"

// The region of (x, y) on `layer`, as runs of elements in rising order, adjacent runs joined.
// Every cell of it is left holding `mark`, which must differ from the region's index. Empty
// outside the map. A work list of runs, no recursion: memory bounded by the map's size.
std::vector<ElementRun> mark_region(TileMap& map, int layer, int x, int y, int16_t mark);

// One step; none when the region already holds `index` (and `flips`) or the cell lies outside
// the map. With no flips given, or where the region's cells all hold them already, the step
// keeps the region's runs, so even a whole layer's fill is small in the history; else it is a
// step of cells.
void bucket_fill(Document& d, int layer, int x, int y, int16_t index, std::optional<uint8_t> flips = {});
// The same with each cell's index drawn from `next`; a step of cells.
void bucket_fill_each(Document& d, int layer, int x, int y, const std::function<int16_t()>& next,
                      std::optional<uint8_t> flips = {});
