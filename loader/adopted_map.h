// A model taken over by the C face (tilemap.h): the tm_map laid out over it, its cells become
// the tile layers' tm_cells in their own storage, nothing copied.
#pragma once

#include "map/tile_map.h"
#include "tilemap/tilemap.h"

// Throws std::bad_alloc, with `model` then as it was or destroyed.
tm_map* adopt_map(TileMap&& model);
// Frees what adopt_map made; NULL does nothing.
void release_map(tm_map* map);
