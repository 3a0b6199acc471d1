// The stamp brush: the copy tool's block, read when a stroke begins, laid with its top-left at
// the pointer's cell and again at every position aligned to its size from where the press
// began, so a drag lays a seamless pattern. Cells past the map's edge are skipped.
#pragma once

#include <cstdint>

#include "edit/document.h"
#include "edit/map_edit.h"
#include "edit/tool_state.h"

// The block of `from` clipped to the map: every layer, or `from_layer` alone.
StampBlock read_block(const TileMap& map, const CellRect& from, bool all_layers, int from_layer);
// The block mirrored or turned as a whole by flips `f` (map/tile_flips.h), as Tiled turns a
// stamp: each cell lands at its flipped place and its flips compose with `f`; h x w with the
// anti-diagonal flip.
StampBlock flipped_block(const StampBlock& b, uint8_t f);
// The block laid once with its top-left at (x, y), as one step.
void lay_block(Document& d, const StampBlock& b, int32_t x, int32_t y, int to_layer);
// One frame of a held left button at cell (cx, cy). `to_layer` takes a one-layer block.
void stamp_frame(Document& d, StampStroke& stroke, int32_t cx, int32_t cy, int to_layer);
