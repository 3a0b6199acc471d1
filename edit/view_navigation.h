// The view moved with the mouse as desktop editors move it, the pointer over the view: the wheel
// scrolls it up and down (across with Shift held) by kWheelTiles a notch, as many screen pixels
// at every zoom; Ctrl+wheel zooms around the pointer (edit/view_zoom); the middle button drags
// the map, which follows the pointer to the nearest whole tile. All of it steps by whole tiles
// within the scroll steps' limits (map/scroll), as the arrows do.
#pragma once

#include "map/tile_map.h"

struct EditorState;

constexpr int kWheelTiles = 2;  // at zoom 1; zoom times as many zoomed out

void handle_view_navigation(EditorState& state, const TileMap& map);
