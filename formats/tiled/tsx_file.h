// The tile sheet as a Tiled tileset file (.tsx, as Tiled 1.8 writes it): its image and its
// terrain sets, so that Tiled's tileset editor opens it with its terrains; and the terrain
// sets of such a file read back.
#pragma once

#include <string>

#include "map/terrain_set.h"

// The sheet image `image` (a name relative to the .tsx) cut at `tile_size`, with the sets of
// that tile size.
std::string sheet_tsx_text(const std::string& name, const std::string& image, int tile_size,
                           const TerrainSets& sets);

// The corner wang sets of the .tsx at `path` (see wang_sets.h), with their tile ids turned into
// sheet indices through the tileset's columns. False with one line on any fault.
bool read_tsx_terrains(const std::string& path, TerrainSets& out, std::string& error);

// The tile size the sheet's .tsx is written at: that of its first terrain set, else 16.
int tsx_tile_size(const TerrainSets& sets);
