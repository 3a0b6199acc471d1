/*
 * Turns a parsed Tiled document into a TileMap. The map and its layer kinds are checked first,
 * then find_tilesets sorts the tilesets into one sheet, the flags tileset and the values tileset,
 * recording their gid ranges in GidRanges. map_from_tiled then walks the layers in order: marked
 * object and tile layers go to RuleLayerImport, plain object layers are copied, a tile layer named
 * after the preceding map layer and holding only the flag tile sets flags on that layer's cells,
 * and any other tile layer becomes a map layer appended to one flat tiles vector. Objects then get
 * ids and everything is checked before `out` is replaced.
 */
#include "formats/tiled/map_from_tiled.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "base/one_line.h"
#include "base/refusal.h"
#include "base/size_text.h"
#include "formats/tiled/export_names.h"
#include "formats/tiled/gid_flips.h"
#include "formats/tiled/layer_gids.h"
#include "formats/tiled/rule_layer_export.h"
#include "formats/tiled/rule_layer_import.h"
#include "map/grid_layer_checks.h"
#include "map/map_file.h"
#include "map/object_checks.h"
#include "map/tile_sheet.h"

namespace {

constexpr int64_t kNoEnd = std::numeric_limits<int64_t>::max();
// Counts are clamped to 2^32, so a firstgid plus a count stays far inside int64.
constexpr int64_t kMostGids = int64_t(UINT32_MAX) + 1;  // keeps sums of counts far from overflow

std::string bad_size(int64_t layers, int64_t w, int64_t h) {
    return "bad size: width " + std::to_string(w) + ", height " + std::to_string(h) + ", " +
           std::to_string(layers) + " layers (each at least 1, at most " +
           std::to_string(kMaxCells) + " cells in all)";
}

bool check_map(const TiledDocument& doc, std::string& error) {
    if (doc.orientation != "orthogonal")
        return fail(error, "map orientation " + quoted_excerpt(doc.orientation) + " is not orthogonal");
    if (doc.infinite) return fail(error, "the map is infinite; only finite maps can be held");
    if (doc.tile_width != doc.tile_height)
        return fail(error, "tiles are " + size_text(doc.tile_width, doc.tile_height) +
                               " pixels, not square");
    if (doc.tile_width < kMinTileSize || doc.tile_width > kMaxTileSize)
        return fail(error, "tile size " + std::to_string(doc.tile_width) + " is outside " +
                               std::to_string(kMinTileSize) + ".." + std::to_string(kMaxTileSize));
    // Only one layer's worth of cells is checked here; each map layer is checked again against the
    // running layer count as it is added.
    if (!size_fits(1, doc.width, doc.height))
        return fail(error, bad_size(1, doc.width, doc.height));
    return true;
}

bool check_layer_kinds(const TiledDocument& doc, std::string& error) {
    bool any_tiles = false;
    for (const TiledLayer& layer : doc.layers) {
        std::string name = "layer " + quoted_excerpt(layer.name);
        switch (layer.kind) {
        case TiledLayerKind::objects: continue;  // read as object groups
        case TiledLayerKind::image: return fail(error, name + " is an image layer");
        case TiledLayerKind::group: return fail(error, name + " is a group layer");
        case TiledLayerKind::unknown:
            return fail(error, name + " has unknown type " + quoted_excerpt(layer.type));
        case TiledLayerKind::tiles: break;
        }
        // Only tile layers are refused for chunks; object layers skipped this check above.
        if (layer.chunked) return fail(error, name + " is stored in chunks");
        any_tiles = true;
    }
    return any_tiles || fail(error, "no tile layers");
}

// Where gids of the one sheet and of our flags tileset lie.
struct GidRanges {
    // sheet_end is kNoEnd when the sheet's size is unknown, and is cut at the flags or values
    // firstgid when either lies above the sheet's.
    int64_t sheet_first = 0, sheet_end = 0;  // [first, end)
    int64_t flag = 0;                        // the one flag tile; 0 without the flags tileset
    int64_t values = 0;                      // value 1 of our values tileset; 0 without it
};

bool has_grid_marks(const TiledDocument& doc) {
    return std::any_of(doc.layers.begin(), doc.layers.end(), is_grid_mark);
}

// Columns as Tiled counts them when the file leaves them out.
int64_t columns_of(const TiledTileset& t) {
    // A negative count means the file left it out; then image width over tile width, so 256 / 16
    // gives 16, and 0 when either is missing.
    if (t.columns >= 0) return t.columns;
    return t.image_width > 0 && t.tile_width > 0 ? t.image_width / t.tile_width : 0;
}

// The tiles of the sheet as the file counts them, or from its image; 0 when it does not say.
int64_t sheet_tiles(const TiledTileset& t, int64_t tile_size) {
    // Otherwise columns times image rows, with a negative image height read as 0: 16 columns,
    // height 64, tile size 16 give 64 tiles.
    if (t.tile_count > 0) return std::min(t.tile_count, kMostGids);
    return columns_of(t) * std::min(std::max<int64_t>(t.image_height, 0) / tile_size, kMostGids);
}

std::string label_of(const TiledTileset& t) {
    return t.label.empty() ? "tileset " + quoted_excerpt(t.name) : t.label;
}

bool check_firstgid(const TiledTileset& t, std::string& error) {
    // Gid 0 is an empty cell and gids are uint32, so a firstgid must lie in 1..2^32-1.
    if (t.firstgid >= 1 && t.firstgid < kMostGids) return true;
    return fail(error,
                label_of(t) + " has bad firstgid " + std::to_string(t.firstgid));
}

bool check_sheet(const TiledTileset& t, int64_t tile_size, std::string& error) {
    std::string name = label_of(t);
    if (t.tile_width != tile_size || t.tile_height != tile_size)
        return fail(error, name + " has " + size_text(t.tile_width, t.tile_height) +
                               " tiles, the map " + size_text(tile_size, tile_size));
    if (t.margin != 0) return fail(error, name + " has a margin; the sheet has none");
    if (t.spacing != 0) return fail(error, name + " has spacing; the sheet has none");
    // The sheet's width is fixed, so its column count follows from the tile size alone.
    const int64_t want = kSheetWidth / tile_size;
    if (columns_of(t) != want)
        return fail(error, name + " has " + std::to_string(columns_of(t)) + " columns, the sheet " +
                               std::to_string(want) + " at tile size " + std::to_string(tile_size));
    return check_firstgid(t, error);
}

std::string several_tilesets(size_t count) {
    return "several tilesets (" + std::to_string(count) + "); only one sheet and our " +
           quoted_excerpt(kFlagsTilesetName) + " tileset can be held";
}

bool find_tilesets(const TiledDocument& doc, int64_t tile_size, GidRanges& r, std::string& error) {
    const TiledTileset *sheet = nullptr, *flags = nullptr, *values = nullptr;
    size_t others = 0;
    const bool grids = has_grid_marks(doc);
    // The first tileset that qualifies is the flags one; a values tileset is looked for only when
    // some layer carries a grid mark; every other tileset counts as the sheet, and more than one
    // of those is refused.
    for (const TiledTileset& t : doc.tilesets) {
        if (!flags && is_flags_tileset(t, tile_size))
            flags = &t;
        else if (grids && !values && t.name == kValuesTilesetName && t.tile_width == tile_size && t.tile_height == tile_size)
            values = &t;
        else
            sheet = &t, ++others;
    }
    if (values && !check_firstgid(*values, error)) return false;
    r.values = values ? values->firstgid : 0;
    // The message counts every tileset, the flags and values ones included.
    if (others > 1) return fail(error, several_tilesets(doc.tilesets.size()));
    if (flags && !check_firstgid(*flags, error)) return false;
    r.flag = flags ? flags->firstgid : 0;
    // With no sheet both sheet bounds stay 0, so every nonzero gid other than the flag tile is
    // refused.
    if (!sheet) return true;
    if (!check_sheet(*sheet, tile_size, error)) return false;
    r.sheet_first = sheet->firstgid;
    const int64_t count = sheet_tiles(*sheet, tile_size);
    // With sheet firstgid 1, an unknown count and the flags tileset at 257, the end goes from
    // kNoEnd to 257.
    r.sheet_end = count > 0 ? r.sheet_first + count : kNoEnd;
    if (r.flag > r.sheet_first) r.sheet_end = std::min(r.sheet_end, r.flag);
    if (r.values > r.sheet_first) r.sheet_end = std::min(r.sheet_end, r.values);
    return true;
}

// A flag layer follows its map layer, is named after it, and holds only the flag tile.
int flag_of(const TiledLayer& layer, const std::string* map_layer_name,
            const std::vector<uint32_t>& gids, const GidRanges& r) {
    // A flag layer needs a map layer before it; the suffix its name matches picks which of the two
    // flags it sets.
    if (!map_layer_name) return -1;
    int flag = -1;
    for (int f = 0; f < 2; ++f)
        if (layer.name == *map_layer_name + kFlagLayerSuffix[f]) flag = f;
    if (flag < 0) return -1;
    // "&", not "&&": empty cells and flagged ones come in no order a branch can learn.
    const uint32_t flag_gid = uint32_t(r.flag);  // a firstgid, below 2^32; 0 without the tileset
    bool other = false;
    // Every cell must be 0 or exactly the flag gid, with no flip bits. Without the flags tileset
    // flag_gid is 0, so only an all-empty layer so named counts, and it sets no flags.
    for (uint32_t gid : gids) other |= (gid != 0) & (gid != flag_gid);
    return other ? -1 : flag;
}

// Why the gid of cell `i` cannot be a map layer's cell.
std::string refusal_of(const std::string& name, uint32_t gid, const GidRanges& r, size_t i, int64_t width) {
    const int64_t bare = gid & kGidTileBits;
    const std::string at = " (gid " + std::to_string(gid) + " at " + cell_place(i, width) + ")";
    // Checked in this order; a gid inside the sheet's range is refused only when its index is past
    // what an int16 holds, since add_map_layer cuts the range there.
    if (gid & kGidHexagonalTurn) return name + " has a hexagonal rotation" + at;
    if (bare >= r.sheet_first && bare < r.sheet_end)
        return name + " has tile " + std::to_string(bare - r.sheet_first) + at + ", past the " +
               std::to_string(INT16_MAX) + " a map holds";
    if (r.flag != 0 && bare == r.flag) {
        if (gid & kGidFlipBits) return name + " has a flipped flag tile" + at;
        return name + " has the flag tile (gid " + std::to_string(gid) +
               ") but is not a flag layer named after the layer before it";
    }
    return name + " has gid " + std::to_string(bare) + " at " + cell_place(i, width) +
           ", which is no tile of the sheet or flags tileset";
}

// The cells of a map layer: a sheet tile each, flipped as its gid says, or empty.
bool add_map_layer(const TiledLayer& layer, const std::vector<uint32_t>& gids, const GidRanges& r,
                   int64_t width, std::vector<Tile>& tiles, std::string& error) {
    const size_t base = tiles.size();
    tiles.resize(base + gids.size());
    // The end is cut at first + 32768, so each index fits int16_t: with firstgid 1, gid 32768
    // gives index 32767 and gid 32769 is refused.
    const int64_t first = r.sheet_first, end = std::min(r.sheet_end, first + INT16_MAX + 1);
    for (size_t i = 0; i < gids.size(); ++i) {
        const uint32_t gid = gids[i];
        const int64_t bare = gid & kGidTileBits;
        // Tiles were reserved up front for every tile layer up to kMaxCells, so this resize does
        // not move earlier layers within that room.
        if (bare == 0) continue;  // empty, whatever its bits say, as Tiled reads it
        if (bare >= first && bare < end && !(gid & kGidHexagonalTurn)) {
            tiles[base + i].index = int16_t(bare - first);
            tiles[base + i].flips = gid_flips(gid);
            continue;
        }
        return fail(error, refusal_of("layer " + quoted_excerpt(layer.name), gid, r, i, width));
    }
    return true;
}

// The stack entry of map layer `k`: a name our export gives a layer it has none for is none.
Layer tile_layer_entry(const TiledLayer& layer, int64_t k) {
    Layer entry;
    if (layer.name != unnamed_layer_name(k)) entry.name = layer.name;
    entry.visible = layer.visible;
    return entry;
}

// Objects Tiled wrote without an id get fresh ones; then every limit is checked.
bool objects_from_tiled(TileMap& map, std::string& error) {
    // The highest id over every layer is found first, so fresh ids never repeat one already given:
    // ids 3, 0 and 7 make the 0 into 8.
    int32_t most = 0;
    for (const Layer& g : map.stack)
        for (const MapObject& o : g.objects) most = std::max(most, o.id);
    for (Layer& g : map.stack)
        for (MapObject& o : g.objects) {
            if (o.id != 0) continue;
            if (most == INT32_MAX)
                return fail(error, "objects cannot be held: an object has no id, and none is left after " +
                                       std::to_string(INT32_MAX));
            o.id = ++most;
        }
    std::string why;
    return check_map_objects(map, why) || fail(error, "objects cannot be held: " + why);
}

}  // namespace

bool check_tileset_count(size_t count, size_t most, std::string& error) {
    if (count <= most) return true;
    // When the limit is the one-sheet-plus-flags count, the message is the same as find_tilesets
    // gives.
    if (most == kMaxTilesets) return fail(error, several_tilesets(count));
    return fail(error, "names " + std::to_string(count) + " tilesets; at most " +
                           std::to_string(most) + " can be made into one sheet");
}

bool check_layer_count(size_t count, std::string& error) {
    // Each map layer may bring two flag layers, hence three times the int16 layer limit.
    if (count <= kMaxTiledLayers) return true;
    return fail(error, "more than " + std::to_string(kMaxTiledLayers) +
                           " layers; no map that fits has so many");
}

bool check_tiled_map(const TiledDocument& doc, std::string& error) {
    return check_map(doc, error) && check_layer_kinds(doc, error);
}

// Only its first tile counts: Tiled recounts the tiles from whatever image it finds.
bool is_flags_tileset(const TiledTileset& t, int64_t tile_size) {
    return t.name == kFlagsTilesetName && t.tile_width == tile_size && t.tile_height == tile_size;
}

bool map_from_tiled(const TiledDocument& doc, TileMap& out, std::string& error) {
    if (!check_tiled_map(doc, error)) return false;
    GidRanges ranges;
    if (!find_tilesets(doc, doc.tile_width, ranges, error)) return false;

    // Fits, as check_map has bounded width times height through size_fits.
    const size_t per_layer = size_t(doc.width * doc.height);
    std::vector<Tile> tiles;
    // Room for every tile layer that fits, so the layers are never moved as they come; the
    // room flag layers leave unused is never touched, so it takes no memory.
    size_t tile_layers = 0;
    for (const TiledLayer& layer : doc.layers) tile_layers += layer.kind == TiledLayerKind::tiles;
    tiles.reserve(std::min(tile_layers * per_layer, size_t(kMaxCells)));
    std::vector<uint32_t> buffer;
    std::vector<Layer> stack;
    int64_t map_layers = 0;
    const std::string* map_layer_name = nullptr;  // the last map layer's
    RuleLayerImport rules(doc.width, doc.tile_width, ranges.sheet_first, ranges.sheet_end);
    Layer* ruled = nullptr;  // the grid or auto-layer whose output layers may follow
    // Closes the open grid or auto-layer, if any; run before every layer that does not belong to
    // it and once after the last.
    const auto finish_ruled = [&] { return !ruled || rules.finish(*ruled, error); };
    for (const TiledLayer& layer : doc.layers) {
        // A laid-marked layer belongs to the open ruled layer; with none open it is read as an
        // ordinary layer.
        const bool laid = ruled && is_laid_mark(layer);
        if (!laid && !finish_ruled()) return false;
        if (!laid) ruled = nullptr;
        if (layer.kind == TiledLayerKind::objects && (is_auto_mark(layer) || laid)) {
            static const std::vector<uint32_t> none;
            // An object layer with no gid list of its own reads as having none.
            const std::vector<uint32_t>& gids = layer.objects < doc.object_gids.size() ? doc.object_gids[layer.objects] : none;
            if (!laid) {
                stack.emplace_back();
                if (!rules.start(layer, stack.back(), error)) return false;
                // `ruled` points into `stack`; it stays valid because while it is set only laid
                // layers are read, and they never grow `stack`.
                ruled = &stack.back();
            }
            if (!rules.laid_objects(doc.object_layers[layer.objects], gids, error)) return false;
            // Cleared so no flag layer can attach across a ruled layer.
            map_layer_name = nullptr;
            continue;
        }
        if (layer.kind == TiledLayerKind::tiles && (is_grid_mark(layer) || laid)) {
            const std::vector<uint32_t>* gids = nullptr;
            if (!layer_gids(layer, doc, buffer, gids, error)) return false;
            if (laid) {
                if (!rules.laid_tiles(layer, *gids, error)) return false;
            } else {
                if (!grids_fit(grid_count(stack) + 1, doc.width, doc.height))
                    return fail(error, "more grids than " + std::to_string(kMaxGridCells) + " values hold");
                stack.emplace_back();
                if (!rules.start(layer, stack.back(), error) || !rules.values(layer, *gids, ranges.values, stack.back(), error))
                    return false;
                ruled = &stack.back();
            }
            map_layer_name = nullptr;
            continue;
        }
        if (layer.kind == TiledLayerKind::objects) {
            // map_layer_name is kept, so a flag layer may still follow a plain object layer that
            // follows its map layer.
            stack.push_back(doc.object_layers[layer.objects]);
            stack.back().visible = layer.visible;
            continue;
        }
        const std::vector<uint32_t>* gids = nullptr;
        if (!layer_gids(layer, doc, buffer, gids, error)) return false;
        const int flag = flag_of(layer, map_layer_name, *gids, ranges);
        if (flag >= 0) {
            // The last per_layer tiles are those of the most recent map layer, which must exist
            // since flag_of needs its name; each nonzero cell sets that flag.
            Tile* cells = tiles.data() + tiles.size() - per_layer;
            for (size_t i = 0; i < per_layer; ++i) cells[i].flags[flag] |= (*gids)[i] != 0;
            continue;
        }
        // The count must fit the int16_t layers field of the map.
        if (map_layers == INT16_MAX)
            return fail(error, "more than " + std::to_string(INT16_MAX) + " tile layers");
        if (!size_fits(map_layers + 1, doc.width, doc.height))
            return fail(error, bad_size(map_layers + 1, doc.width, doc.height));
        if (!add_map_layer(layer, *gids, ranges, doc.width, tiles, error)) return false;
        stack.push_back(tile_layer_entry(layer, map_layers));
        ++map_layers;
        map_layer_name = &layer.name;
    }
    if (!finish_ruled()) return false;

    TileMap map;
    map.width = int32_t(doc.width);
    map.height = int32_t(doc.height);
    map.layers = int16_t(map_layers);
    map.tile_size = int16_t(doc.tile_width);
    map.tiles = std::move(tiles);
    map.stack = std::move(stack);
    map.properties = doc.properties;
    // Ids are given only now, after every layer is in the stack, so the highest id is taken over
    // them all.
    if (!objects_from_tiled(map, error)) return false;
    if (std::string why; !check_grid_layers(map, why)) return fail(error, "its grids and auto-layers cannot be held: " + why);
    // `out` is touched only here, after every check has passed.
    out = std::move(map);
    return true;
}
