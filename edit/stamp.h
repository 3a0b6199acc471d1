// The stamp brush: the copy tool's block, read when a stroke begins, laid with its top-left at
// the pointer's cell and again at every position aligned to its size from where the press
// began, so a drag lays a seamless pattern. Cells past the map's edge are skipped.
#pragma once

#include <cstdint>
#include <vector>

#include "edit/history.h"
#include "edit/map_edit.h"

struct StampBlock {
    int32_t w = 0, h = 0;    // cells; 0 for no block
    bool all_layers = true;  // every layer's cells, else one layer's
    std::vector<Tile> cells;  // layer by layer, row by row
};

struct StampStroke {
    bool active = false;    // a stroke is under way
    StampBlock block;
    int32_t ox = 0, oy = 0;           // where the press began
    int64_t last_x = 0, last_y = 0;   // the last position laid
};

// The block of `from` clipped to the map: every layer, or `from_layer` alone.
StampBlock read_block(const TileMap& map, const CellRect& from, bool all_layers, int from_layer);
// One frame of a held left button at cell (cx, cy). `to_layer` takes a one-layer block.
void stamp_frame(History& h, StampStroke& stroke, int32_t cx, int32_t cy, int to_layer);
