// The editor's two minimaps, the side thumbnail and the overview, and how a held button in
// one of them moves the view.
#pragma once

#include <cstdint>

#include "render/minimap.h"

extern MiniMap side_minimap;
extern MiniMap overview_map;

void place_minimaps();
// While a button is held inside m, the offsets put the box's corner under the mouse, on
// `map`'s grid; zoomed out (map/view_zoom.h), within the offsets the scroll steps reach there.
void scroll_from_mouse(const MiniMap& m, const TileMap& map, int32_t* sx, int32_t* sy, int zoom = 1);
