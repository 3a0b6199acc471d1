// Which of the sheet's tiles hide what lies under them: those without a pixel of colour 0, the
// transparent one. A rule that lays such a tile stops later rules at its cell, as LDtk's
// opaque tiles do.
#pragma once

#include <vector>

#include "map/tile_art.h"

// By sheet index, every tile of side `tile_size` (1..480) the sheet holds.
std::vector<bool> opaque_tiles(const TileArt& art, int tile_size);
