// The corner wang sets of a project's tilesets as the new sheet's terrain sets.
#pragma once

#include "formats/project/sheet_plan.h"
#include "map/terrain_set.h"

// Every set of every source, its tiles and terrains' tiles turned into sheet indices at
// `tile_size`; the tiles the maps do not use are laid on the sheet after the used ones, so the
// terrain tool has them. Call it once every map is planned.
TerrainSets project_terrains(SheetPlan& plan, int tile_size);
