// The terrain tool: its table of the document's terrain sets, and the stroke that paints
// corners with the terrain chosen.
#pragma once

#include <cstdint>

#include "edit/document.h"
#include "edit/tool_state.h"
#include "map/terrain_table.h"

// The table of `terrains` for this tile size, rebuilt when that changed.
const TerrainTable& terrain_table_for(TerrainTool& tool, const TerrainSets& terrains, int tile_size);

// The grid point nearest map pixel (mx, my) at this tile size.
int32_t nearest_grid_point(int32_t map_pixel, int tile_size);

// Paints the chosen terrain (button 1) or the set's first terrain (button 2) on `layer` at
// every grid point from the last one of the stroke to (px, py); ends the stroke when no button
// is down. True when this call found the stroke's first corner that no tile fits.
bool terrain_mouse(TerrainTool& tool, Document& d, int layer, int button, int32_t px, int32_t py);
