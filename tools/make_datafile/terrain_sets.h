// The default sheet's two terrain sets: grass and dirt, sand and water, each with all 16
// corner combinations (the plain tiles from the ground families, the rest from the
// transition families).
#pragma once

#include "map/terrain_set.h"

namespace make_datafile {

TerrainSets default_terrain_sets();

}  // namespace make_datafile
