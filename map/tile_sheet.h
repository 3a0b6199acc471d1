// Where a tile's image lies on the 480x256 tile sheet.
#pragma once

#include "base/sizes.h"

constexpr int kViewTileSize = 16;  // the map view always takes 16-pixel images

struct SheetRect {
    int left, top, size;
};

// Cells of side s (1 <= s <= 480), index >= 0.
constexpr SheetRect tile_source_rect(int index, int s) {
    return {s * (index % (kSheetWidth / s)), s * (index / (kSheetWidth / s)), s};
}

// Tiles the sheet holds at side s: (480 / s) * (256 / s).
constexpr int tiles_in_sheet(int s) {
    return (kSheetWidth / s) * (kSheetHeight / s);
}

// True when the rectangle of tile index at side s lies wholly on the sheet.
constexpr bool tile_on_sheet(int index, int s) {
    return index >= 0 && index < tiles_in_sheet(s);
}

// The part of the sheet that holds whole tiles of side s, which Tiled's loaders expect the
// tileset image to be: 480x240 at 24, 448x256 at 64.
constexpr int whole_tiles_width(int s) { return kSheetWidth / s * s; }
constexpr int whole_tiles_height(int s) { return kSheetHeight / s * s; }
