#include "formats/tiled/export_plan.h"

#include "formats/tiled/export_names.h"
#include "formats/tiled/gid_flips.h"
#include "map/tile_sheet.h"

namespace {

TiledTileset tileset(const char* name, int64_t firstgid, int64_t tile_size, int64_t columns,
                     int64_t count, const std::string& image, int64_t width, int64_t height) {
    TiledTileset t;
    t.name = name;
    t.firstgid = firstgid;
    t.tile_width = t.tile_height = tile_size;
    t.tile_count = count;
    t.columns = columns;
    t.image = image;
    t.image_width = width;
    t.image_height = height;
    return t;
}

bool layer_has_flag(const TileMap& map, int layer, int flag) {
    const size_t per_layer = size_t(map.width) * size_t(map.height);
    const Tile* cells = map.tiles.data() + size_t(layer) * per_layer;
    for (size_t i = 0; i < per_layer; ++i)
        if (cells[i].flags[flag]) return true;
    return false;
}

}  // namespace

bool has_flags(const TileMap& map) {
    for (const Tile& t : map.tiles)
        if (t.flags[0] || t.flags[1]) return true;
    return false;
}

TiledExportPlan plan_tiled_export(const TileMap& map, const TiledExportOptions& options) {
    const int ts = map.tile_size;
    TiledExportPlan plan;
    plan.tilesets.push_back(tileset(kSheetTilesetName, 1, ts, kSheetWidth / ts, tiles_in_sheet(ts),
                                    options.sheet_image, whole_tiles_width(ts),
                                    whole_tiles_height(ts)));
    if (options.terrains)
        for (const TerrainSet& set : *options.terrains)
            if (set.tile_size == ts) plan.tilesets.back().terrains.push_back(set);
    if (has_flags(map))
        plan.tilesets.push_back(tileset(kFlagsTilesetName, 1 + tiles_in_sheet(ts), ts, 1, 1,
                                        options.flag_image, ts, ts));
    for (size_t i = 0; i < map.stack.size(); ++i) {
        const Layer& layer = map.stack[i];
        const int k = map.tile_layer_number(i);
        if (k < 0) {
            plan.layers.push_back({layer.name, layer.visible, 0, -1, &layer});
            continue;
        }
        const std::string name = layer.name.empty() ? unnamed_layer_name(k) : layer.name;
        plan.layers.push_back({name, layer.visible, k, -1, nullptr});
        for (int f = 0; f < 2; ++f)
            if (layer_has_flag(map, k, f))
                plan.layers.push_back({name + kFlagLayerSuffix[f], false, k, f, nullptr});
    }
    return plan;
}

void planned_gids(const TileMap& map, const TiledLayerPlan& layer, std::vector<uint32_t>& gids,
                  int64_t& unmapped) {
    const int ts = map.tile_size, on_sheet_end = tiles_in_sheet(ts);
    const size_t per_layer = size_t(map.width) * size_t(map.height);
    const Tile* cells = map.tiles.data() + size_t(layer.map_layer) * per_layer;
    gids.resize(per_layer);
    // Locals throughout: a store through `out` could otherwise be `layer` or `unmapped` to
    // the compiler, and every cell would read them again.
    uint32_t* const out = gids.data();
    const int flag = layer.flag;
    if (flag >= 0) {
        const uint32_t flag_gid = uint32_t(1 + on_sheet_end);
        for (size_t i = 0; i < per_layer; ++i) out[i] = cells[i].flags[flag] ? flag_gid : 0;
        return;
    }
    int64_t past = 0;
    for (size_t i = 0; i < per_layer; ++i) {
        const int index = cells[i].index;
        const bool on_sheet = index >= 0 && index < on_sheet_end;
        out[i] = on_sheet ? uint32_t(index + 1) | gid_flip_bits(cells[i].flips) : 0;
        past += !on_sheet && index != -1;
    }
    unmapped += past;
}
