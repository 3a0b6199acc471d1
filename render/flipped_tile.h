// One tile image drawn with a cell's flips, as Tiled draws it (map/tile_flips.h).
#pragma once

#include <allegro.h>

#include <cstdint>

// Tile `index` (on the 480x256 sheet at side s) drawn masked with its top-left at (x, y) and
// flips f: unflipped by masked_blit, flipped by Allegro's flipped sprite calls, the
// anti-diagonal flip from a transposed copy made once a tile. The copies are kept for one
// sheet bitmap (its address, pixels and size) and one side at a time, the sheet never drawn on.
void draw_flipped_tile(BITMAP* target, BITMAP* sheet, int index, int s, uint8_t f, int x, int y);
// Lets the copies go: before the sheet they were cut from is unloaded, and while the library
// still runs.
void forget_flipped_tiles();
