// A block of an integer grid's values, as the copy tool, the stamp and the tiled profile's
// clipboard take them when a grid is the current layer.
#pragma once

#include <cstdint>
#include <vector>

#include "edit/map_edit.h"
#include "map/tile_map.h"

struct ValueBlock {
    int32_t w = 0, h = 0;          // cells; 0 for no block
    std::vector<uint16_t> values;  // row by row
};

// The block of `from` on the grid at stack place `place`, clipped to the map.
ValueBlock read_values(const TileMap& map, size_t place, const CellRect& from);
// The block mirrored or turned as a whole by flips `f` (map/tile_flips.h); h x w with the
// anti-diagonal flip.
ValueBlock flipped_values(const ValueBlock& b, uint8_t f);
// The block's cells written with its top-left at (x, y) as stroke writes (map_edit's
// paint_values); past the map's edge they are skipped.
void lay_values(Document& d, size_t place, const ValueBlock& b, int64_t x, int64_t y);
