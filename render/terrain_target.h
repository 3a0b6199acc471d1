// The terrain tool's target in the view: a small cross on the grid point it paints.
#pragma once

#include <allegro.h>

#include <cstdint>

// Grid point (px, py) of a map of tile size `tile_size`, with the map pixel (sx, sy) at the
// target's top-left, each screen pixel showing `zoom` map pixels (map/view_zoom.h).
void draw_terrain_target(BITMAP* target, int tile_size, int32_t sx, int32_t sy, int32_t px, int32_t py,
                         int zoom = 1);
