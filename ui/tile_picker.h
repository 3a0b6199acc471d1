// A modal screen showing the whole tile sheet; the tile clicked becomes the current tile.
#pragma once

#include <allegro.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "map/tile_map.h"

// The sheet cut at `map`'s tile size. Given `random_set`, a click with Shift held adds its tile
// to the set (marked in the picker) and keeps the picker open; a plain click after one adds
// its tile too. The set starts empty.
int32_t pick_tile(const TileMap& map, std::vector<int32_t>* random_set = nullptr);

// The picker of the tiled profile: the sheet at full size as it lies (480 / tile size tiles a
// row), which the arrow keys scroll a tile a press, PgUp and PgDn a page, the wheel two rows a
// notch, and the right or middle button drags. The tile under the pointer and `current` are framed, the set's tiles
// marked, and the line below names them. Clicks choose and gather a set as pick_tile's do; a
// click on no tile does nothing. Escape (or a stop request) returns nothing, the set emptied,
// once Escape is up, so that it does not also end the editor.
std::optional<int32_t> pick_tile_at_full_size(const TileMap& map, int32_t current,
                                              std::vector<int32_t>& random_set);

// The mark of a tile of the random set, over the square of side `size` at (x, y).
void draw_random_set_mark(BITMAP* target, int x, int y, int size);
