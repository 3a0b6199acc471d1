// One map's export: as Tiled's TMX or JSON with its tileset images, or as one PNG picture.
#pragma once

#include <string>
#include <vector>

#include "formats/image/map_picture.h"
#include "formats/tiled/layer_encoding.h"
#include "map/tile_art.h"
#include "map/tile_map.h"
#include "tools/tilemap_tool/export_outputs.h"

enum class ExportFormat { tmx, json, png };

struct ExportSettings {
    ExportFormat format = ExportFormat::tmx;
    LayerEncoding encoding = LayerEncoding::csv;
    int layer = kAllLayers;          // PNG: one layer, or all
    bool transparent_empty = false;  // PNG: empty cells clear instead of the background
};

// The tileset images of a TMX or JSON map: where each is written, and the source the
// document gives it (relative to the document).
struct TilesetImages {
    std::string sheet_path, sheet_source, flags_path, flags_source;
    std::string values_path, values_source;  // the values tileset's, for a map with grids
};

// "level-sheet.png", "level-flags.png" and "level-values.png" beside the document "level.tmx".
TilesetImages images_beside(const std::string& out);

// The files that export `map` (read from `map_name`) to `out`: the tileset images first
// (the flags image only for a map with flags, the values image only for one with grids),
// then the document; or the picture. Warns on
// stderr of cells with no tile on the sheet. False when the map cannot be exported so. The
// files are made from `map` and `sheet` as they are written, so both must outlive them.
bool map_outputs(const TileMap& map, const TileArt& sheet, const std::string& map_name,
                 const std::string& out, const ExportSettings& settings,
                 const TilesetImages& images, std::vector<OutputFile>& files,
                 ExportFailure& failure);
