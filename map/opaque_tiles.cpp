/*
 * Marks each tile of the sheet opaque unless one of its pixels holds colour 0. A tile side outside
 * 1..kSheetWidth, or pixels not of the sheet's size, gives an empty vector.
 */
#include "map/opaque_tiles.h"

#include "map/tile_sheet.h"

std::vector<bool> opaque_tiles(const TileArt& art, int tile_size) {
    if (tile_size < 1 || tile_size > kSheetWidth || art.pixels.size() != size_t(kSheetWidth) * kSheetHeight)
        return {};
    std::vector<bool> opaque(size_t(tiles_in_sheet(tile_size)), true);
    for (int i = 0; i < tiles_in_sheet(tile_size); ++i) {
        const SheetRect r = tile_source_rect(i, tile_size);
        // The row loop stops once a transparent pixel is found, since break leaves only the column
        // loop.
        for (int y = r.top; y < r.top + r.size && opaque[size_t(i)]; ++y)
            for (int x = r.left; x < r.left + r.size; ++x)
                if (art.pixels[size_t(y) * kSheetWidth + size_t(x)] == 0) {
                    opaque[size_t(i)] = false;
                    break;
                }
    }
    return opaque;
}
