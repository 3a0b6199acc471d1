// Draws the part of a map its target shows: its tiles, solid markers and grid. At zoom 2 or 4
// (map/view_zoom.h) the same part of the screen shows that many times the map across and down.
#pragma once

#include <allegro.h>

#include <cstdint>

#include "map/tile_map.h"
#include "render/rule_layer_view.h"

// One tile layer, hidden or not; each cell with its flips.
void draw_layer(BITMAP* target, const TileMap& map, BITMAP* sheet, int32_t sx, int32_t sy, int layer, int zoom = 1);
// Every layer not hidden, bottom to top: tile layers, and the grids and auto-layers as
// render/rule_layer_view draws them.
void draw_layers(BITMAP* target, const TileMap& map, BITMAP* sheet, int32_t sx, int32_t sy, int zoom = 1,
                 const GridLook& look = {});
void draw_solid_markers(BITMAP* target, const TileMap& map, int32_t sx, int32_t sy, int zoom = 1);
// A door's mark in the bottom-right corner of every cell whose second flag is set on any layer:
// ink with a rim of the background, 3 x 5 pixels inside it (smaller when zoomed out).
void draw_door_markers(BITMAP* target, const TileMap& map, int32_t sx, int32_t sy, int zoom = 1);
void draw_grid(BITMAP* target, const TileMap& map, int zoom = 1);
