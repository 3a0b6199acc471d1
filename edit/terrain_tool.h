// The terrain tool: the sheet's terrain sets, the terrain chosen, and the stroke that paints
// corners with it.
#pragma once

#include <cstdint>
#include <string>

#include "map/terrain_table.h"

struct EditorState;

// The datafile's terrain sets, read at start-up.
extern TerrainSets sheet_terrains;

constexpr uint64_t kTerrainSeed = 0x7e44a1115eedull;  // the same tiles on every run

struct TerrainTool {
    TerrainTable table;       // the sets for `table_tile_size`
    int32_t table_tile_size = 0;
    int32_t set = 0, terrain = 1;  // the terrain chosen: a set of the table and 1..N
    TerrainRng rng{kTerrainSeed};
    bool stroking = false;    // a button is down: `last_*` is the corner painted last
    int32_t last_x = 0, last_y = 0;
    bool misfit = false;      // some corner of this stroke found no tile
};

// The table for the map's tile size, rebuilt when that changed.
const TerrainTable& terrain_table_for(TerrainTool& tool, int tile_size);

// The grid point nearest map pixel (mx, my) at this tile size.
int32_t nearest_grid_point(int32_t map_pixel, int tile_size);

// Paints the chosen terrain (button 1) or the set's first terrain (button 2) at every grid
// point from the last one of the stroke to (px, py); ends the stroke when no button is down.
void terrain_mouse(EditorState& s, int button, int32_t px, int32_t py);
