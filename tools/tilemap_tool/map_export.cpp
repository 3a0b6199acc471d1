/*
 * Turns one map into OutputFile entries, each pairing a path with a writer that is called with an
 * open descriptor. The writers draw rows or text from the map and the sheet only when they run, so
 * both must outlive the list. For TMX or JSON, map_outputs queues the sheet image, then the flags
 * and values tilesets if the map uses them, then the document. For PNG, picture_outputs queues one
 * picture instead. Cells whose index has no tile on the sheet only cause a warning, never a
 * refusal.
 */
#include "tools/tilemap_tool/map_export.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "base/atomic_file.h"
#include "base/path_name.h"
#include "base/text_out.h"
#include "formats/image/png_file.h"
#include "formats/tiled/export_plan.h"
#include "formats/tiled/rule_layer_export.h"
#include "formats/tiled/tiled_file.h"
#include "map/tile_sheet.h"
#include "tools/tilemap_tool/command.h"

namespace {

// Silent when the count is zero; `fate` finishes the sentence with what became of those cells.
void warn_past_sheet(const TileMap& map, const std::string& map_name, int64_t cells,
                     const char* fate) {
    if (cells > 0)
        warn(std::to_string(cells) + " cells of " + map_name +
             " hold indices with no tile on the sheet at tile size " +
             std::to_string(map.tile_size) + "; they are " + fate);
}

// The IndexedPng is copied into the writer, but its palette pointer and rows callback may still
// refer to data held by the caller.
OutputFile png_output(const std::string& path, const IndexedPng& png) {
    return {path, [png](int fd, std::string& error) { return write_indexed_png(fd, png, error); }};
}

// The whole tiles of the sheet at tile size ts, index 0 transparent.
IndexedPng sheet_png(const TileArt& sheet, int ts) {
    IndexedPng png;
    png.width = whole_tiles_width(ts);
    png.height = whole_tiles_height(ts);
    png.palette = &sheet.palette;
    png.index0_clear = true;
    const int width = png.width;
    // Copies the first `width` bytes of sheet row y; rows lie kSheetWidth bytes apart, so only the
    // left part of each row is taken. The sheet is captured by reference.
    png.rows = [&sheet, width](int y, uint8_t* row) {
        std::memcpy(row, &sheet.pixels[size_t(y) * kSheetWidth], size_t(width));
    };
    return png;
}

// The flag tile: an outlined square in the ink colour, clear inside.
IndexedPng flag_png(const TileArt& sheet, int ts) {
    IndexedPng png;
    png.width = png.height = ts;
    png.palette = &sheet.palette;
    png.index0_clear = true;
    // With ts 4: rows 0 and 3 are all 255, and rows 1 and 2 are 255 0 0 255. Index 0 is written
    // clear.
    png.rows = [ts](int y, uint8_t* row) {
        for (int x = 0; x < ts; ++x)
            row[x] = x == 0 || y == 0 || x == ts - 1 || y == ts - 1 ? 255 : 0;
    };
    return png;
}

// The values tileset: each value's tile filled with its colour, as near as the palette's
// 6-bit channels come (past 255 colours, the rest take the last).
IndexedPng values_png(const ValueTiles& v, int ts) {
    // The palette is shared with the rows callback below, so it lives as long as the callback
    // does, while png.palette keeps only a raw pointer to it.
    auto palette = std::make_shared<TilePalette>();
    std::vector<uint8_t> index(v.colours.size());
    int used = 0;
    // Entries are searched from 1 and reused for equal colours, so index 0 stays clear. With red,
    // blue, red the indices are 1, 2, 1. Once 255 entries are used, a new colour gets at 256,
    // which is clamped to 255.
    for (size_t i = 0; i < v.colours.size(); ++i) {
        const uint32_t c = v.colours[i];
        const Rgb6 six{to_6bit(uint8_t(c >> 16)), to_6bit(uint8_t(c >> 8)), to_6bit(uint8_t(c))};
        int at = 1;
        while (at <= used && !((*palette)[size_t(at)] == six)) ++at;
        if (at > used && used < 255) (*palette)[size_t(at = ++used)] = six;
        index[i] = uint8_t(std::min(at, 255));
    }
    IndexedPng png;
    png.width = v.columns * ts;
    // Tile rows are rounded up: with 5 values in 2 columns, 3 rows of tiles, so 3 * ts pixels.
    png.height = (v.count + v.columns - 1) / v.columns * ts;
    png.palette = palette.get();
    png.index0_clear = true;
    const int columns = v.columns, count = v.count, width = png.width;
    png.rows = [palette, index, columns, count, width, ts](int y, uint8_t* row) {
        for (int x = 0; x < width; ++x) {
            // With 2 columns and 5 values, the slot at tile row 2, column 1 is tile 5, past the
            // count, so it is written with index 0 and shows clear.
            const int tile = y / ts * columns + x / ts;
            row[x] = tile < count ? index[size_t(tile)] : 0;
        }
    };
    return png;
}

bool picture_outputs(const TileMap& map, const TileArt& sheet, const std::string& map_name,
                     const std::string& out, const ExportSettings& s,
                     std::vector<OutputFile>& files, ExportFailure& failure) {
    // The layer must be kAllLayers or lie in 0 to layers - 1.
    if (s.layer != kAllLayers && (s.layer < 0 || s.layer >= map.layers)) {
        failure = {map_name, "has no layer " + std::to_string(s.layer) + " (it has " +
                                 std::to_string(map.layers) + ")"};
        return false;
    }
    std::string error;
    // The comma expression stores the failure and then yields false.
    if (!picture_fits(map, error)) return failure = {out, error}, false;
    // Counted only over the chosen layer, or over all of them, to match what is drawn.
    warn_past_sheet(map, map_name, cells_drawn_past_sheet(map, s.layer), "drawn empty");
    IndexedPng png;
    png.width = map.width * map.tile_size;
    png.height = map.height * map.tile_size;
    png.palette = &sheet.palette;
    // Colour 0 is the sheet's transparent colour; written clear, it lets the sky through.
    png.index0_clear = s.transparent_empty;
    const uint8_t background = s.transparent_empty ? 0 : kBackground;
    const int layer = s.layer;
    // The map and the sheet are captured by reference and read row by row when the PNG is written.
    png.rows = [&map, &sheet, layer, background](int y, uint8_t* row) {
        picture_row(map, sheet, layer, y, row, background);
    };
    files.push_back(png_output(out, png));
    return true;
}

}  // namespace

// The paths keep the document's folder, while the sources keep only the file name, so the document
// refers to images that sit beside it.
TilesetImages images_beside(const std::string& out) {
    const std::string stem = without_extension(out);
    return {stem + "-sheet.png",  file_name_of(stem) + "-sheet.png",  stem + "-flags.png",
            file_name_of(stem) + "-flags.png", stem + "-values.png", file_name_of(stem) + "-values.png"};
}

bool map_outputs(const TileMap& map, const TileArt& sheet, const std::string& map_name,
                 const std::string& out, const ExportSettings& settings,
                 const TilesetImages& images, std::vector<OutputFile>& files,
                 ExportFailure& failure) {
    if (settings.format == ExportFormat::png)
        return picture_outputs(map, sheet, map_name, out, settings, files, failure);
    TiledExportOptions options;
    options.sheet_image = images.sheet_source;
    options.flag_image = images.flags_source;
    options.encoding = settings.encoding;
    options.terrains = &sheet.terrains;
    options.values_image = images.values_source;
    options.rules = &sheet.rules;
    // The sheet image is queued for every TMX or JSON export, before the document that refers to
    // it.
    files.push_back(png_output(images.sheet_path, sheet_png(sheet, map.tile_size)));
    if (has_flags(map)) files.push_back(png_output(images.flags_path, flag_png(sheet, map.tile_size)));
    if (has_grids(map))
        files.push_back(png_output(images.values_path, values_png(value_tiles(map, &sheet.rules), map.tile_size)));
    // Counted over all layers, since the document holds every layer.
    warn_past_sheet(map, map_name, cells_past_sheet(map, kAllLayers), "written as empty");
    // PNG has already returned above, so any format other than tmx is json here.
    const TiledFormat format = settings.format == ExportFormat::tmx ? TiledFormat::tmx : TiledFormat::json;
    // The options are copied into the writer, but they point at the sheet's terrains and rules, so
    // the sheet must still exist when the writer runs. The writer's result is whether FdOut
    // finished.
    files.push_back({out, [&map, format, options](int fd, std::string&) {
                         FdOut text(fd);
                         int64_t unmapped = 0;
                         write_tiled(map, format, options, unmapped, text);
                         return text.finish();
                     }});
    return true;
}
