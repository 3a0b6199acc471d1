// The tile sheet as Tiled tileset files (.tsx, as Tiled 1.8 writes them): its image and its
// terrain sets, so that Tiled's tileset editor opens it with its terrains; and the terrain
// sets of such files read back. Sets of more than one tile size take a file for each size:
// the one at the first set's size lists the others (its property "other tile sizes", "24,32"),
// each NAME-N.tsx beside it, and every set keeps its place among all (its property "place").
#pragma once

#include <string>
#include <vector>

#include "map/terrain_set.h"

// The sheet image `image` (a name relative to the .tsx) cut at `tile_size`, with the sets of
// that tile size.
std::string sheet_tsx_text(const std::string& name, const std::string& image, int tile_size,
                           const TerrainSets& sets);

// The corner wang sets of the .tsx at `path` (see wang_sets.h), with their tile ids turned into
// sheet indices through the tileset's columns, and those of the files of other tile sizes it
// lists; in the order of their places, sets without one last. False with one line on any fault.
// `files`, when given, gets the paths of the files of other tile sizes read.
bool read_tsx_terrains(const std::string& path, TerrainSets& out, std::string& error,
                       std::vector<std::string>* files = nullptr);

// The tile size the sheet's .tsx is written at: that of its first terrain set, else 16.
int tsx_tile_size(const TerrainSets& sets);
// The other tile sizes of `sets`, ascending: each has a file of its own.
std::vector<int> other_tile_sizes(const TerrainSets& sets);
// "art/sheet-24.tsx", the file of tile size 24 beside "art/sheet.tsx".
std::string other_size_tsx(const std::string& tsx, int tile_size);
