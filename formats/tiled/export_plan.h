// The plan of an export: our map as Tiled sees it, the tilesets and layers both writers put
// out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/tiled/document.h"
#include "formats/tiled/layer_encoding.h"
#include "map/tile_map.h"

struct TiledExportOptions {
    std::string sheet_image;  // tileset image source, as written (relative to the map file)
    std::string flag_image;   // image of the one flag tile (tile_size square)
    LayerEncoding encoding = LayerEncoding::csv;
    const TerrainSets* terrains = nullptr;  // the sheet's; those of the map's tile size go out
};

// True when some cell has a flag set, so the export refers to the flag image.
bool has_flags(const TileMap& map);

struct TiledLayerPlan {
    std::string name;
    bool visible = true;
    int map_layer = 0;
    int flag = -1;  // -1: the layer's tiles; 0 or 1: the cells with that flag
    const Layer* objects = nullptr;  // an object layer of the stack, written as an object group
};

struct TiledExportPlan {
    std::vector<TiledTileset> tilesets;  // the sheet, then the flags tileset if any flag is set
    // Bottom to top as the map's stack: each tile layer followed by its flag layers.
    std::vector<TiledLayerPlan> layers;
};

TiledExportPlan plan_tiled_export(const TileMap& map, const TiledExportOptions& options);

// The gids of one planned tile layer, row-major, with the cells' flips. Tiles not on the
// sheet come out empty and are counted in `unmapped`.
void planned_gids(const TileMap& map, const TiledLayerPlan& layer, std::vector<uint32_t>& gids,
                  int64_t& unmapped);
