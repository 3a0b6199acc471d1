// Moves the view a tile at a time, within the map's size in pixels and the whole screen.
#pragma once

#include <cstdint>

#include "map/tile_map.h"

enum ScrollDirection { kScrollUp = 1, kScrollDown = 2, kScrollRight = 3, kScrollLeft = 4 };

void scroll_step(const TileMap& map, int32_t* sx, int32_t* sy, int direction, int amount);
