// Moves the view a tile at a time, within the map's size in pixels and the whole screen: at
// zoom z (map/view_zoom.h) the screen spans z times as many map pixels, and the limits follow.
#pragma once

#include <cstdint>

#include "map/tile_map.h"

enum ScrollDirection { kScrollUp = 1, kScrollDown = 2, kScrollRight = 3, kScrollLeft = 4 };

// Left and up step while the offset is above 0, right and down while the screen ends before
// the map does.
void scroll_step(const TileMap& map, int32_t* sx, int32_t* sy, int direction, int amount, int zoom = 1);

// Steps of a tile toward (tx, ty) while a whole tile is left to go and scroll_step goes on.
void scroll_toward(const TileMap& map, int32_t* sx, int32_t* sy, int64_t tx, int64_t ty, int zoom);

// The multiple of ts nearest v, halves away from zero.
int64_t nearest_whole_tiles(int64_t v, int ts);

struct ScrollOffsets {
    int32_t sx, sy;
};

// The offsets on whole tiles nearest (x, y) among those the steps reach from 0 at `zoom`.
ScrollOffsets reachable_offsets(const TileMap& map, int64_t x, int64_t y, int zoom);
