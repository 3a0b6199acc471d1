// A modal screen listing the terrains of a map's tile size, a tile and a name each: a click on
// one chooses it, Escape leaves the choice as it was.
#pragma once

#include <cstdint>

#include "map/terrain_table.h"

struct TerrainChoice {
    int32_t set = 0;      // a set of the table
    int32_t terrain = 1;  // 1..N
};

// True when a terrain was clicked. Returns only once Escape is up again, so that the editor's
// frame loop, which ends on a held Escape, goes on. `tile_size` is the table's.
bool pick_terrain(const TerrainTable& table, int tile_size, TerrainChoice& choice);
