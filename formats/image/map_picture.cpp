/*
 * Draws the map picture one row at a time, as palette indices, and counts cells whose tile index
 * has no tile on the sheet. picture_fits bounds the picture that picture_row fills one row at a
 * time. picture_row draws the shown layers in the order for_each_shown_layer gives them. Each
 * later layer overwrites what lies below, except where its sheet pixel is 0.
 */
#include "formats/image/map_picture.h"

#include <cstddef>
#include <cstring>

#include "base/size_text.h"
#include "map/shown_layers.h"
#include "map/tile_flips.h"

bool picture_fits(const TileMap& map, std::string& error) {
    // Computed in 64 bits so that width × tile size cannot overflow before the limits are
    // compared.
    const int64_t w = int64_t(map.width) * map.tile_size, h = int64_t(map.height) * map.tile_size;
    if (w <= kMaxPictureSide && h <= kMaxPictureSide && w * h <= kMaxPicturePixels) return true;
    error = "the picture would be " + size_text(w, h) + " pixels; at most " + std::to_string(kMaxPictureSide) + " a side and " +
            std::to_string(kMaxPicturePixels) + " in all";
    return false;
}

void picture_row(const TileMap& map, const TileArt& sheet, int layer, int y, uint8_t* row,
                 uint8_t background) {
    const int ts = map.tile_size;
    // For example, with tile size 16, y = 37 is pixel row 5 of cell row 2.
    const int cy = y / ts, ty = y % ts;
    std::memset(row, background, size_t(map.width) * ts);
    for_each_shown_layer(map, layer == kAllLayers, layer, [&](int k) {
        const Tile* cells = &map.tiles[size_t(map.cell_index(k, 0, cy))];
        for (int cx = 0; cx < map.width; ++cx) {
            const int index = cells[cx].index;
            // An index with no tile on the sheet leaves whatever lies below it.
            if (!tile_on_sheet(index, ts)) continue;
            const SheetRect r = tile_source_rect(index, ts);
            uint8_t* dst = row + size_t(cx) * ts;
            const uint8_t flips = cells[cx].flips & kFlipBits;
            if (!flips) {
                const uint8_t* src = &sheet.pixels[size_t(r.top + ty) * kSheetWidth + r.left];
                for (int i = 0; i < ts; ++i)
                    if (src[i] != 0) dst[i] = src[i];
                continue;
            }
            // The row drawn is a row or a column of the tile, walked one way or the other.
            const TilePixel from = unflipped_pixel(flips, 0, ty, ts), next = unflipped_pixel(flips, 1, ty, ts);
            // step is the sheet offset from one drawn pixel to the next: ±1 when the drawn row
            // runs along a sheet row, ±kSheetWidth when it runs down a column.
            const ptrdiff_t step = ptrdiff_t(next.y - from.y) * kSheetWidth + (next.x - from.x);
            ptrdiff_t at = ptrdiff_t(r.top + from.y) * kSheetWidth + (r.left + from.x);
            for (int i = 0; i < ts; ++i, at += step)
                if (const uint8_t c = sheet.pixels[size_t(at)]) dst[i] = c;
        }
    });
}

int64_t cells_past_sheet(const TileMap& map, int layer) {
    const size_t per_layer = size_t(map.width) * size_t(map.height);
    const size_t first = layer == kAllLayers ? 0 : size_t(layer) * per_layer;
    const size_t end = layer == kAllLayers ? map.tiles.size() : first + per_layer;
    int64_t count = 0;
    for (size_t i = first; i < end; ++i) {
        const int index = map.tiles[i].index;
        // −1 is an empty cell and is not counted as past the sheet.
        count += index != -1 && !tile_on_sheet(index, map.tile_size);
    }
    return count;
}

int64_t cells_drawn_past_sheet(const TileMap& map, int layer) {
    int64_t count = 0;
    // Sums cells_past_sheet over each layer that the picture of `layer` draws.
    for_each_shown_layer(map, layer == kAllLayers, layer, [&](int k) { count += cells_past_sheet(map, k); });
    return count;
}
