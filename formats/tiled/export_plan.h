// The plan of an export: our map as Tiled sees it, the tilesets and layers both writers put
// out.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "formats/tiled/document.h"
#include "formats/tiled/layer_encoding.h"
#include "formats/tiled/rule_layer_export.h"
#include "map/tile_map.h"

struct TiledExportOptions {
    std::string sheet_image;  // tileset image source, as written (relative to the map file)
    std::string flag_image;   // image of the one flag tile (tile_size square)
    LayerEncoding encoding = LayerEncoding::csv;
    const TerrainSets* terrains = nullptr;  // the sheet's; those of the map's tile size go out
    std::string values_image = {};          // image of the values tileset (a map with grids)
    const RuleLayers* rules = nullptr;      // the art's: the values' names and colours
};

// True when some cell has a flag set, so the export refers to the flag image.
bool has_flags(const TileMap& map);

struct TiledLayerPlan {
    std::string name;
    bool visible = true;
    int map_layer = 0;
    int flag = -1;  // -1: the layer's tiles; 0 or 1: the cells with that flag
    const Layer* objects = nullptr;  // an object layer of the stack, written as an object group
    // A grid's values over the values tileset, whose first gid is `first_gid`; or the tiles of
    // `laid`'s output that `parts` puts in part `laid_part`.
    const Layer* grid = nullptr;
    const Layer* laid = nullptr;
    const LaidParts* parts = nullptr;
    int laid_part = -1;
    uint32_t first_gid = 0;
    double opacity = 1;
    Properties properties = {};
    std::vector<uint32_t> object_gids = {};  // with `objects`: tile objects' gids, one an object
};

struct TiledExportPlan {
    // The sheet, then the flags tileset if any flag is set, then the values tileset if there
    // is a grid.
    std::vector<TiledTileset> tilesets;
    // Bottom to top as the map's stack: each tile layer followed by its flag layers; a grid's
    // values (or an auto-layer's object group, its tiles off the grid) followed by the tile
    // layers of its output and, for a grid, the object group of its tiles off the grid.
    std::vector<TiledLayerPlan> layers;
    std::deque<LaidParts> laid;       // what `layers` point at
    std::deque<Layer> tile_objects;
    int64_t next_object_id = 1;
};

TiledExportPlan plan_tiled_export(const TileMap& map, const TiledExportOptions& options);

// The gids of one planned tile layer, row-major, with the cells' flips (a grid's: its values'
// tiles). Tiles not on the
// sheet come out empty and are counted in `unmapped`.
void planned_gids(const TileMap& map, const TiledLayerPlan& layer, std::vector<uint32_t>& gids,
                  int64_t& unmapped);
