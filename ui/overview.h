// Overview mode: the whole map over the whole screen until Enter is held; a held button moves
// the view.
#pragma once

#include <cstdint>

#include "map/tile_map.h"

// The box shows the view's span at `zoom` (map/view_zoom.h).
void run_overview(const TileMap& map, int32_t* sx, int32_t* sy, bool draw_all_layers, int current_layer,
                  int zoom = 1);
