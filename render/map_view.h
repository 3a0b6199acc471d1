// Draws the visible part of a map into a 320x240 target: its tiles, solid markers and grid.
#pragma once

#include <allegro.h>

#include <cstdint>

#include "map/tile_map.h"

void draw_layer(BITMAP* target, const TileMap& map, BITMAP* sheet, int32_t sx, int32_t sy, int layer);
void draw_layers(BITMAP* target, const TileMap& map, BITMAP* sheet, int32_t sx, int32_t sy);
void draw_solid_markers(BITMAP* target, const TileMap& map, int32_t sx, int32_t sy);
void draw_grid(BITMAP* target, const TileMap& map);
