// What a Tiled map says, in the terms TMX and JSON share: filled in by either file's reader
// as written, then checked and turned into a TileMap by map_from_tiled. The writers share
// the tileset record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/tiled/layer_encoding.h"
#include "formats/tiled/tile_facts.h"
#include "map/layer.h"
#include "map/map_objects.h"
#include "map/terrain_set.h"

// Tilesets a document may name: the sheet, our flags tileset and our values tileset (of a map
// with integer grids) when a map comes in over the sheet; the tiles of a whole project when
// its sheet is made from them.
constexpr size_t kMaxTilesets = 3;
constexpr size_t kMaxProjectTilesets = 4096;

struct TiledTileset {
    std::string name;
    int64_t firstgid = 0;
    int64_t tile_width = 0, tile_height = 0;
    int64_t tile_count = 0;  // 0 when not given: Tiled writes 0 when it cannot load the image
    int64_t columns = -1;    // -1 when not given (old files)
    int64_t margin = 0, spacing = 0;
    std::string image;
    int64_t image_width = 0, image_height = 0;
    std::string label;  // how refusals name it when its own name may not be quoted: its file
    // Its corner wang sets, written from and read into (tile ids as the tileset's own, not
    // sheet indices); `wang_refusal` says why they were not taken, when they were not.
    TerrainSets terrains;
    std::string wang_refusal;
    std::string image_dir;  // where `image` is found from: its .tsx's folder; empty for the map's
    std::string file;       // the tileset file it was read from, as found; empty in the map
    TiledTileFacts facts;
    std::vector<std::string> tile_names;  // written: each tile's "name" property, "" for none
};

enum class TiledLayerKind { tiles, objects, image, group, unknown };

struct TiledLayer {
    TiledLayerKind kind = TiledLayerKind::tiles;
    std::string type;  // as written, for an unknown kind
    std::string name;
    bool visible = true;
    size_t objects = 0;             // an object layer's place in the document's object_layers
    int64_t width = 0, height = 0;  // 0 when not given
    bool chunked = false;
    // The data: `text` in `encoding`, or, when `gids` is set, numbers already.
    LayerEncoding encoding = LayerEncoding::csv;
    std::string_view text;
    const std::vector<uint32_t>* gids = nullptr;
    // Read only for the marks of our grids and auto-layers: unreadable ones are none.
    Properties properties;
    double opacity = 1;
};

struct TiledDocument {
    std::string orientation;
    bool infinite = false;
    int64_t width = 0, height = 0, tile_width = 0, tile_height = 0;
    std::vector<TiledTileset> tilesets;
    std::vector<TiledLayer> layers;
    std::vector<Layer> object_layers;  // as read; an object without an id has 0
    // Beside object_layers: the gids of a marked layer's tile objects, none for the others.
    std::vector<std::vector<uint32_t>> object_gids;
    Properties properties;                   // the map's
};

// What a reader hands its document to; the document lives only during the call.
using TiledDocumentUse = std::function<bool(const TiledDocument& doc, std::string& error)>;
