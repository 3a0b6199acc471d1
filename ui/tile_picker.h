// A modal screen showing the whole tile sheet; the tile clicked becomes the current tile.
#pragma once

#include <cstdint>

int32_t pick_tile();
