/*
 * Turns a TileMap into the tilesets and layers both Tiled writers put out, and gives each planned
 * tile layer its gids. plan_tiled_export places the tilesets one after another in gid space and
 * walks the stack from bottom to top. Rule layers go through plan_rule_layer, which keeps their
 * laid parts and tile-object groups in the plan's deques and points layer plans at them. Those
 * plans also point into the map, so the plan and the map must both outlive the writers' calls to
 * planned_gids.
 */
#include "formats/tiled/export_plan.h"

#include <algorithm>
#include <charconv>

#include "formats/tiled/export_names.h"
#include "formats/tiled/gid_flips.h"
#include "map/grid_layer_checks.h"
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

// Cells are stored layer after layer, width*height cells each: layer 2 of a 10 by 5 map starts at
// cell 100.
bool layer_has_flag(const TileMap& map, int layer, int flag) {
    const size_t per_layer = size_t(map.width) * size_t(map.height);
    const Tile* cells = map.tiles.data() + size_t(layer) * per_layer;
    for (size_t i = 0; i < per_layer; ++i)
        if (cells[i].flags[flag]) return true;
    return false;
}

std::string float_text(float v) {
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, v).ptr);
}

// What the import needs of a grid or auto-layer beyond its tiles.
Properties rule_properties(const Layer& l) {
    Properties p{{kRuleKindProperty, PropertyType::String, l.kind == LayerKind::IntGrid ? "grid" : "auto"},
                 {kRulesProperty, PropertyType::String, l.rules}};
    if (l.kind == LayerKind::Auto) p.push_back({kSourceProperty, PropertyType::String, l.source});
    p.push_back({kSeedProperty, PropertyType::Int, std::to_string(l.seed)});
    std::string groups;
    // The group ids are joined by single spaces, so 3 and 7 give "3 7"; a layer with no groups
    // gives an empty string.
    for (int32_t uid : l.optional_groups) groups += (groups.empty() ? "" : " ") + std::to_string(uid);
    p.push_back({kGroupsProperty, PropertyType::String, groups});
    return p;
}

// The tiles of `l`'s output that no tile layer takes, as tile objects of `group`.
void add_tile_objects(const TileMap& map, const Layer& l, const LaidParts& parts, Layer& group,
                      std::vector<uint32_t>& gids, int64_t& next_id) {
    const int ts = map.tile_size;
    for (size_t i = 0; i < l.output.size(); ++i) {
        // Only outputs that laid_parts put in no part (part < 0) become objects, and each takes
        // the next object id.
        if (parts.part[i] >= 0) continue;
        const AutoTile& t = l.output[i];
        MapObject o;
        o.id = int32_t(next_id++);
        o.x = t.x;
        o.y = t.y + ts;  // Tiled places a tile object by its bottom-left
        o.width = o.height = ts;
        o.properties = {{kIndexProperty, PropertyType::Int, std::to_string(i)},
                        {kRuleProperty, PropertyType::Int, std::to_string(t.rule)},
                        {kCellProperty, PropertyType::Int, std::to_string(t.cell)}};
        if (t.alpha != 1) o.properties.push_back({kAlphaProperty, PropertyType::Float, float_text(t.alpha)});
        group.objects.push_back(std::move(o));
        // One gid is pushed per object, in step with group.objects; a tile off the sheet gets gid
        // 0.
        gids.push_back(tile_on_sheet(t.tile, ts) ? uint32_t(t.tile + 1) | gid_flip_bits(t.flips) : 0);
    }
}

// "INDEX RULE CELL" of each tile of part `j`, in its cells' order, split by spaces: what a
// cell of a tile layer cannot say.
std::string part_tiles(const TileMap& map, const Layer& l, const LaidParts& parts, int j) {
    // Maps each cell to an output index, with -1 for none; walking it lists the part's tiles
    // row-major, the order of a tile layer's cells. With 16-pixel tiles on a 10-wide map, an
    // output at pixel (32, 16) lands in cell 1*10 + 2 = 12.
    std::vector<int64_t> at(size_t(map.width) * size_t(map.height), -1);
    for (size_t i = 0; i < l.output.size(); ++i)
        if (parts.part[i] == j)
            at[size_t(l.output[i].x / map.tile_size) + size_t(l.output[i].y / map.tile_size) * size_t(map.width)] =
                int64_t(i);
    std::string text;
    for (int64_t i : at) {
        if (i < 0) continue;
        const AutoTile& t = l.output[size_t(i)];
        if (!text.empty()) text += ' ';
        text += std::to_string(i) + ' ' + std::to_string(t.rule) + ' ' + std::to_string(t.cell);
    }
    return text;
}

void plan_rule_layer(const TileMap& map, const Layer& l, uint32_t values_gid, TiledExportPlan& plan) {
    // A deque keeps its earlier elements in place as it grows, so the pointers that layer plans
    // keep to these parts and groups stay valid while later rule layers are planned.
    const LaidParts& parts = plan.laid.emplace_back(laid_parts(map, l));
    TiledLayerPlan marker{l.name, l.visible, 0, -1, nullptr};
    marker.properties = rule_properties(l);
    Layer& group = plan.tile_objects.emplace_back(object_layer(l.name));
    group.visible = l.visible;
    std::vector<uint32_t> gids;
    add_tile_objects(map, l, parts, group, gids, plan.next_object_id);
    // A grid's marker is a tile layer of its values; an auto-layer's marker is the object group of
    // the tiles that no part takes.
    if (l.kind == LayerKind::IntGrid) {
        marker.grid = &l;
        marker.first_gid = values_gid;
    } else {
        marker.objects = &group;
        marker.object_gids = std::move(gids);
    }
    plan.layers.push_back(std::move(marker));
    for (size_t j = 0; j < parts.layers.size(); ++j) {
        // Parts are numbered from 1: a layer "walls" with two parts gives "walls laid 1" and
        // "walls laid 2".
        TiledLayerPlan tiles{l.name + " laid " + std::to_string(j + 1), l.visible, 0, -1, nullptr};
        tiles.laid = &l;
        tiles.parts = &parts;
        tiles.laid_part = int(j);
        // The double of the float's shortest text, which the writers give as that text again.
        const std::string alpha = float_text(parts.layers[j].alpha);
        std::from_chars(alpha.data(), alpha.data() + alpha.size(), tiles.opacity);
        tiles.properties = {{kLaidProperty, PropertyType::Int, std::to_string(parts.layers[j].depth)},
                            {kTilesProperty, PropertyType::String, part_tiles(map, l, parts, int(j))}};
        plan.layers.push_back(std::move(tiles));
    }
    // A grid's off-grid tiles need a group of their own, placed after its parts; in the grid case
    // `gids` was not moved from, so it still holds their gids.
    if (l.kind == LayerKind::IntGrid && !group.objects.empty()) {
        group.name += " laid";
        TiledLayerPlan objects{group.name, l.visible, 0, -1, &group};
        objects.properties = {{kLaidProperty, PropertyType::Int, "0"}};
        objects.object_gids = std::move(gids);
        plan.layers.push_back(std::move(objects));
    }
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
    // The flags tileset's one tile takes the gid right after the sheet's last.
    if (has_flags(map))
        plan.tilesets.push_back(tileset(kFlagsTilesetName, 1 + tiles_in_sheet(ts), ts, 1, 1,
                                        options.flag_image, ts, ts));
    uint32_t values_gid = 0;
    if (has_grids(map)) {
        const ValueTiles v = value_tiles(map, options.rules);
        // The values start right after the last tileset: a 256-tile sheet plus flags puts them at
        // 257 + 1 = 258. Rows round up, so 10 values in 4 columns take 3 rows.
        values_gid = uint32_t(plan.tilesets.back().firstgid + plan.tilesets.back().tile_count);
        const int rows = (v.count + v.columns - 1) / v.columns;
        plan.tilesets.push_back(tileset(kValuesTilesetName, values_gid, ts, v.columns, v.count, options.values_image,
                                        int64_t(v.columns) * ts, int64_t(rows) * ts));
        plan.tilesets.back().tile_names = v.names;
    }
    // Tile objects that the plan makes are numbered from one past the highest object id the map
    // already has.
    for (const Layer& l : map.stack)
        for (const MapObject& o : l.objects) plan.next_object_id = std::max<int64_t>(plan.next_object_id, int64_t(o.id) + 1);
    for (size_t i = 0; i < map.stack.size(); ++i) {
        const Layer& layer = map.stack[i];
        const int k = map.tile_layer_number(i);
        if (is_rule_kind(layer.kind)) {
            plan_rule_layer(map, layer, values_gid, plan);
            continue;
        }
        // A layer that is neither a rule layer nor a tile layer goes out as an object group.
        if (k < 0) {
            plan.layers.push_back({layer.name, layer.visible, 0, -1, &layer});
            continue;
        }
        const std::string name = layer.name.empty() ? unnamed_layer_name(k) : layer.name;
        plan.layers.push_back({name, layer.visible, k, -1, nullptr});
        // Hidden flag layers follow their tile layer, one for each flag that some cell of that
        // layer has.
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
    // resize keeps whatever an earlier layer left in a reused `gids`. The grid, flag and plain
    // branches write every cell, while the laid branch clears first because it writes only its
    // part's cells.
    gids.resize(per_layer);
    // Locals throughout: a store through `out` could otherwise be `layer` or `unmapped` to
    // the compiler, and every cell would read them again.
    uint32_t* const out = gids.data();
    if (layer.grid) {
        // Value v becomes first_gid + v - 1, so value 3 over values starting at 258 gives 260;
        // value 0 stays empty.
        const uint32_t below = layer.first_gid - 1;
        for (size_t i = 0; i < per_layer; ++i) out[i] = layer.grid->values[i] ? below + layer.grid->values[i] : 0;
        return;
    }
    if (layer.laid) {
        std::fill(gids.begin(), gids.end(), 0);
        for (size_t i = 0; i < layer.laid->output.size(); ++i) {
            if (layer.parts->part[i] != layer.laid_part) continue;
            const AutoTile& t = layer.laid->output[i];
            const bool on_sheet = t.tile < on_sheet_end;
            out[size_t(t.x / ts) + size_t(t.y / ts) * size_t(map.width)] =
                on_sheet ? uint32_t(t.tile + 1) | gid_flip_bits(t.flips) : 0;
            unmapped += !on_sheet;
        }
        return;
    }
    const int flag = layer.flag;
    if (flag >= 0) {
        const uint32_t flag_gid = uint32_t(1 + on_sheet_end);
        for (size_t i = 0; i < per_layer; ++i) out[i] = cells[i].flags[flag] ? flag_gid : 0;
        return;
    }
    int64_t past = 0;
    for (size_t i = 0; i < per_layer; ++i) {
        const int index = cells[i].index;
        // Index -1 is an empty cell and is not counted; any other index off the sheet, whether
        // negative or too large, is counted.
        const bool on_sheet = index >= 0 && index < on_sheet_end;
        out[i] = on_sheet ? uint32_t(index + 1) | gid_flip_bits(cells[i].flips) : 0;
        past += !on_sheet && index != -1;
    }
    unmapped += past;
}
