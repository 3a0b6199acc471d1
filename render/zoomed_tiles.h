// The sheet's 16-pixel tile images drawn at half or a quarter of their size, for the zoomed-out
// view. Each shrunk image's pixel is the top-left one of its 2x2 (4x4) block of the tile, so
// colour 0 stays transparent where it was sampled; a flipped cell shows the shrunk image
// flipped as Tiled flips it (map/tile_flips.h), so it mirrors its unflipped neighbours exactly.
#pragma once

#include <allegro.h>

#include <cstdint>

// Tile `index` (on the sheet at side 16) drawn masked at 16 / zoom pixels with its top-left at
// (x, y) and flips f, into an 8-bit memory bitmap; zoom 2 or 4. The shrunk images, in all eight
// orientations, are made once a zoom from one sheet bitmap (its address, pixels and size), the
// sheet never drawn on.
void draw_zoomed_tile(BITMAP* target, BITMAP* sheet, int index, int zoom, uint8_t f, int x, int y);
// Lets them go: before the sheet they were made from is unloaded, and while the library still
// runs.
void forget_zoomed_tiles();
