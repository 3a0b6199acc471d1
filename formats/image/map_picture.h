// The whole map as one picture: width x tile_size by height x tile_size pixels, the shown
// tile layers in order (hidden ones left out, as Tiled's pictures leave them), colour 0
// transparent, the background colour where no tile covers a pixel. Index i is the tile_size
// square at tile_source_rect(i, tile_size), drawn with the cell's flips as Tiled draws them;
// indices with no tile there draw nothing.
#pragma once

#include <cstdint>
#include <string>

#include "base/interface_colours.h"
#include "map/tile_art.h"
#include "map/tile_map.h"

constexpr int64_t kMaxPictureSide = 1000000;       // libpng's readers refuse more
constexpr int64_t kMaxPicturePixels = int64_t(1) << 30;

constexpr int kAllLayers = -1;

// False with a reason when the picture would be too large.
bool picture_fits(const TileMap& map, std::string& error);

// Row y of the picture, map.width * tile_size palette indices; `background` where no tile
// covers a pixel.
void picture_row(const TileMap& map, const TileArt& sheet, int layer, int y, uint8_t* row,
                 uint8_t background = kBackground);

// Cells of the layers (all, or `layer`) whose index has no tile on the sheet at the map's tile
// size; they draw nothing.
int64_t cells_past_sheet(const TileMap& map, int layer);
// The same of the layers the picture of `layer` draws: it, even when hidden, or all shown.
int64_t cells_drawn_past_sheet(const TileMap& map, int layer);
