/*
 * Paints the sheet canvas tile by tile in plan order. For each planned tile it loads that source's
 * image on first need, finds the tile's rectangle from margin, spacing and columns, and copies its
 * pixels as RGBA into the tile's sheet cell. Loaded images are kept for the whole call, one per
 * source.
 */
#include "formats/project/sheet_canvas.h"

#include <cstring>
#include <utility>

#include "base/one_line.h"
#include "base/refusal.h"
#include "formats/image/image_file.h"
#include "map/tile_sheet.h"

namespace {

constexpr int kChannels = 4;

// The RGBA colour of pixel (x, y), clear where Tiled shows nothing.
void rgba_at(const SourceImage& image, const TileSource& s, int x, int y, uint8_t* to) {
    // n is the pixel's row-major position; indexed images hold one byte per pixel there, RGBA
    // images four.
    const size_t n = size_t(y) * size_t(image.width) + size_t(x);
    if (image.indexed) {
        const uint8_t i = image.pixels[n];
        const Rgb8& c = image.palette[i];
        to[0] = c.r, to[1] = c.g, to[2] = c.b;
        // Palette entries marked see-through become fully clear.
        to[3] = image.see_through[i] ? 0 : 255;
    } else {
        std::memcpy(to, &image.pixels[n * kChannels], kChannels);
    }
    // After either path, pixels of the tileset's transparent colour are cleared whatever their own
    // alpha.
    if (s.has_transparent && to[0] == s.transparent[0] && to[1] == s.transparent[1] &&
        to[2] == s.transparent[2])
        to[3] = 0;
}

}  // namespace

bool sheet_canvas(const SheetPlan& plan, int tile_size, SourceImage& out, std::string& error) {
    std::vector<SourceImage> images(plan.sources().size());
    std::vector<bool> loaded(plan.sources().size());
    SourceImage canvas;
    canvas.width = kSheetWidth, canvas.height = kSheetHeight;
    // Every byte starts at 0, so cells where no tile is laid stay clear.
    canvas.pixels.assign(size_t(kSheetWidth) * kSheetHeight * kChannels, 0);
    for (size_t index = 0; index < plan.tiles().size(); ++index) {
        const PlannedTile& tile = plan.tiles()[index];
        const TileSource& s = plan.sources()[size_t(tile.source)];
        SourceImage& image = images[size_t(tile.source)];
        if (!loaded[size_t(tile.source)]) {
            std::string why;
            if (!read_image(s.image_path, kMaxTilesetImageSide, kMaxTilesetImageSide, image, why))
                return fail(error, "tileset " + quoted_excerpt(s.name) + ": image " +
                                       quoted_excerpt(s.image_path) + ": " + why);
            loaded[size_t(tile.source)] = true;
        }
        // Local 7 in a 5-column tileset with margin 2, spacing 1 and 16-pixel tiles is at column
        // 2, row 1: left 2 + 2 * 17 = 36, top 2 + 1 * 17 = 19.
        const int64_t left = s.margin + tile.local % s.columns * (s.tile_size + s.spacing);
        const int64_t top = s.margin + tile.local / s.columns * (s.tile_size + s.spacing);
        // Checked against the image as read, since a local id can point past the image's last
        // tile.
        if (left + tile_size > image.width || top + tile_size > image.height)
            return fail(error, "tileset " + quoted_excerpt(s.name) + " has no tile " +
                                   std::to_string(tile.local) + " on its " +
                                   std::to_string(image.width) + "x" + std::to_string(image.height) +
                                   " image");
        // The tile's place on the sheet comes from its plan index alone.
        const SheetRect at = tile_source_rect(int(index), tile_size);
        for (int y = 0; y < tile_size; ++y)
            for (int x = 0; x < tile_size; ++x) {
                uint8_t* to = &canvas.pixels[(size_t(at.top + y) * kSheetWidth + size_t(at.left + x)) * kChannels];
                rgba_at(image, s, int(left) + x, int(top) + y, to);
            }
    }
    out = std::move(canvas);
    return true;
}
