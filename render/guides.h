// Drawing aids over the map view: outlines of cells a tool is about to touch, the mark of a
// pending first corner and a hatch over solid cells; at zoom 2 or 4 (map/view_zoom.h) over the
// cells where the zoomed view draws them.
#pragma once

#include <allegro.h>

#include <cstdint>

#include "map/tile_map.h"

// The outline of the w x h cells from (x, y), clipped by the target.
void draw_cells_outline(BITMAP* target, const TileMap& map, int32_t sx, int32_t sy, int64_t x, int64_t y,
                        int64_t w, int64_t h, int zoom = 1);
// The outline of the w x h cells from (x, y), two pixels thick, in dashes of ink and of the
// background (3 pixels each, along the diagonals), so that it shows over any tile and apart from
// the grid; clipped by the target.
void draw_block_outline(BITMAP* target, const TileMap& map, int32_t sx, int32_t sy, int64_t x, int64_t y,
                        int64_t w, int64_t h, int zoom = 1);
// A cross over the cell (x, y) inside its outline.
void draw_corner_mark(BITMAP* target, const TileMap& map, int32_t sx, int32_t sy, int32_t x, int32_t y,
                      int zoom = 1);
// Diagonal lines over every visible cell solid on any layer.
void draw_solid_hatch(BITMAP* target, const TileMap& map, int32_t sx, int32_t sy, int zoom = 1);
