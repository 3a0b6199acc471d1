/*
 * Rewrites a Tiled map whose tiles come from any number of single-image tilesets into the same map
 * over one sheet tileset plus a one-tile flags tileset, then has map_from_tiled build the TileMap
 * from that. gid_ranges first registers each tileset with the SheetPlan and sorts their [first,
 * end) gid spans. GidTranslation then maps each layer's bare gids through those spans to plan
 * indices, caching each answer, so tiles enter the plan in the order the layers first use them.
 * The plan is shared across calls and keeps growing, so a refusal partway through can still leave
 * new tiles in it.
 */
#include "formats/project/project_map.h"

#include <algorithm>
#include <deque>
#include <unordered_map>

#include "base/one_line.h"
#include "base/refusal.h"
#include "base/size_text.h"
#include "formats/tiled/export_names.h"
#include "formats/tiled/gid_flips.h"
#include "formats/tiled/layer_gids.h"
#include "formats/tiled/map_from_tiled.h"
#include "formats/tiled/named_files.h"
#include "map/tile_sheet.h"

namespace {

// One past the largest gid a 32-bit field can hold; gid bounds are int64_t so a range that reaches
// it does not wrap.
constexpr int64_t kMostGids = int64_t(UINT32_MAX) + 1;
// 1 << 16 is 65536 entries, so the flat table takes 256 KiB in each GidTranslation.
constexpr uint32_t kFlatGids = 1u << 16;  // gids below it are found in a table, not a hash

// A tileset of the map as gids find it.
struct GidRange {
    int64_t first = 0, end = 0;  // [first, end)
    int source = -1;             // -1: our flags tileset
};

// Copies a tileset's image geometry and tile facts into a TileSource, refusing with one line what
// the sheet cannot take: image collections, tilesets without an image, tiles that are not
// tile_size square, a negative margin or spacing, a firstgid outside 1..2^32, or no columns. A
// negative column count with a known image width is derived: a 100-pixel-wide image with margin 2,
// spacing 1 and 16-pixel tiles gives (100 - 2 + 1) / 17 = 5 columns.
bool tileset_source(const TiledTileset& t, int64_t tile_size, const std::string& map_dir,
                    TileSource& s, std::string& error) {
    const std::string name = "tileset " + quoted_excerpt(t.name);
    if (t.facts.own_images)
        return fail(error, name + " is an image collection; only tilesets of one image can be laid on the sheet");
    if (t.image.empty()) return fail(error, name + " has no image");
    if (t.tile_width != tile_size || t.tile_height != tile_size)
        return fail(error, name + " has " + size_text(t.tile_width, t.tile_height) +
                               " tiles, the map " + size_text(tile_size, tile_size));
    if (t.margin < 0 || t.spacing < 0)
        return fail(error, name + " has a negative margin or spacing");
    if (t.firstgid < 1 || t.firstgid >= kMostGids)
        return fail(error, name + " has bad firstgid " + std::to_string(t.firstgid));
    s.columns = t.columns;
    if (s.columns < 0 && t.image_width > 0)  // as Tiled counts them for old files
        s.columns = (t.image_width - t.margin + t.spacing) / (tile_size + t.spacing);
    if (s.columns <= 0) return fail(error, name + " has no columns of tiles");
    s.name = t.name;
    // The image is resolved against the tileset's own folder when it has one, else against the
    // map's.
    s.image_path = found_from(t.image_dir.empty() ? map_dir : t.image_dir, t.image);
    s.tile_size = tile_size;
    s.margin = t.margin;
    s.spacing = t.spacing;
    s.has_transparent = t.facts.has_transparent;
    std::copy(t.facts.transparent, t.facts.transparent + 3, s.transparent);
    // Solid ids stay local to the tileset; SheetPlan::index_of turns them into a flag per sheet
    // index as tiles are laid.
    s.solid.insert(t.facts.solid.begin(), t.facts.solid.end());
    s.terrains = t.terrains;
    s.wang_refusal = t.wang_refusal;
    return true;
}

// The gid ranges of the map's tilesets, in firstgid order.
bool gid_ranges(const TiledDocument& doc, const std::string& map_dir, SheetPlan& plan,
                std::vector<GidRange>& ranges, std::string& error) {
    const int64_t ts = doc.tile_width;
    for (const TiledTileset& t : doc.tilesets) {
        GidRange r;
        r.first = t.firstgid;
        // The flags tileset holds one tile, so its range is only its firstgid and it keeps source
        // -1.
        if (is_flags_tileset(t, ts)) {
            r.end = r.first + 1;
        } else {
            TileSource s;
            if (!tileset_source(t, ts, map_dir, s, error)) return false;
            // Tilesets over the same image and geometry share one source number, and so share
            // sheet tiles.
            r.source = plan.source_of(s, {t.facts.other_properties, t.facts.animations,
                                          t.facts.collision_shapes});
            // With no tile count the range is open up to kMostGids; the trim below cuts it at the
            // next tileset's firstgid.
            r.end = t.tile_count > 0 ? r.first + std::min(t.tile_count, kMostGids) : kMostGids;
        }
        ranges.push_back(r);
    }
    // Sorted so new_tile can binary-search by firstgid.
    std::sort(ranges.begin(), ranges.end(),
              [](const GidRange& a, const GidRange& b) { return a.first < b.first; });
    // Each range ends at the next firstgid at the latest: with a 100-tile tileset at 1 and another
    // at 50, the first covers [1, 50), so gid 60 belongs to the second.
    for (size_t i = 0; i + 1 < ranges.size(); ++i)
        ranges[i].end = std::min(ranges[i].end, ranges[i + 1].first);
    return true;
}

// Turns a map's gids into gids of the one sheet (sheet index + 1, flipped as they were) and of
// the flags tileset.
class GidTranslation {
public:
    // Keeps references to `ranges` and `plan`, which must outlive it; `flag_gid` is the flags
    // tile's gid in the rebuilt map.
    GidTranslation(const std::vector<GidRange>& ranges, SheetPlan& plan, uint32_t flag_gid)
        : ranges_(ranges), plan_(plan), flag_gid_(flag_gid) {}

    // Writes one gid to `out` for each cell, in the same order as `gids`; `width` only turns a
    // cell's position into text for messages. It stops at the first unknown gid, flipped flag tile
    // or hexagonal-turn bit, leaving `out` partly written.
    bool translate(const std::vector<uint32_t>& gids, const std::string& layer, int64_t width,
                   std::vector<uint32_t>& out, std::string& error) {
        out.resize(gids.size());
        for (size_t i = 0; i < gids.size(); ++i) {
            const uint32_t gid = gids[i], bare = gid & kGidTileBits, flips = gid & kGidFlipBits;
            if (bare == 0) {  // empty, whatever its bits say, as Tiled reads it
                out[i] = 0;
                continue;
            }
            // A cached 0 means not yet seen, and no real answer can be 0 because a sheet gid is
            // index + 1. For gids past the table, operator[] inserts that 0 on first sight.
            uint32_t& made = bare < kFlatGids ? flat_[bare] : known_[bare];
            // Each distinct bare gid is looked up in the ranges and entered in the plan only once,
            // then served from the cache.
            if (made == 0 && !new_tile(bare, layer, cell_place(i, width), made, error)) return false;
            // Flip bits are refused only on a cell that resolves to the flags tile; hexagonal-turn
            // bits are refused on any tile.
            const bool flipped_flag = flips && made == flag_gid_;
            if (flipped_flag || (gid & kGidHexagonalTurn))
                return fail(error, "layer " + quoted_excerpt(layer) +
                                       (flipped_flag ? " has a flipped flag tile" : " has a hexagonal rotation") +
                                       " (gid " + std::to_string(gid) + " at " + cell_place(i, width) + ")");
            out[i] = made | flips;
        }
        return true;
    }

private:
    // upper_bound finds the first range starting after `bare`, and one step back is the only range
    // that can hold it. With ranges [1, 50) and [50, 150), gid 60 gives end(), back to [50, 150),
    // local 10. A gid before the first range or past the candidate's trimmed end is refused.
    bool new_tile(uint32_t bare, const std::string& layer, const std::string& where, uint32_t& made,
                  std::string& error) {
        auto r = std::upper_bound(ranges_.begin(), ranges_.end(), int64_t(bare),
                                  [](int64_t g, const GidRange& x) { return g < x.first; });
        if (r == ranges_.begin() || bare >= (r - 1)->end)
            return fail(error, "layer " + quoted_excerpt(layer) + " has gid " + std::to_string(bare) +
                                   " at " + where + ", which is no tile of its tilesets");
        --r;
        // The flags range maps to flag_gid; any other range asks the plan for the local tile's
        // sheet index, adding the tile if it is new, plus 1 because gid 0 is empty.
        made = r->source < 0 ? flag_gid_ : uint32_t(plan_.index_of(r->source, bare - r->first)) + 1;
        return true;
    }

    const std::vector<GidRange>& ranges_;
    SheetPlan& plan_;
    uint32_t flag_gid_;
    std::vector<uint32_t> flat_ = std::vector<uint32_t>(kFlatGids);  // 0: not yet seen
    std::unordered_map<uint32_t, uint32_t> known_;  // gids beyond the table
};

}  // namespace

// Steps run in order: check the map, plan its tilesets, build sheet_doc's two tilesets, translate
// each tile layer, then build the TileMap. Object layers pass through unchanged.
bool map_from_project(const TiledDocument& doc, const std::string& map_dir, SheetPlan& plan,
                      TileMap& out, std::string& error) {
    if (!check_tiled_map(doc, error)) return false;
    std::vector<GidRange> ranges;
    if (!gid_ranges(doc, map_dir, plan, ranges, error)) return false;
    const int ts = int(doc.tile_width);
    // How many tiles the sheet holds at this tile size; it bounds the plan and places the flags
    // tile just after the sheet's gids.
    const int capacity = tiles_in_sheet(ts);

    // The same map over one sheet tileset and our flags tileset, for map_from_tiled to build.
    TiledDocument sheet_doc;
    sheet_doc.orientation = doc.orientation;
    sheet_doc.width = doc.width, sheet_doc.height = doc.height;
    sheet_doc.tile_width = sheet_doc.tile_height = ts;
    TiledTileset sheet;
    sheet.name = kSheetTilesetName;
    sheet.firstgid = 1;
    sheet.tile_width = sheet.tile_height = ts;
    sheet.tile_count = capacity;
    // The sheet's columns are its pixel width divided by the tile size.
    sheet.columns = kSheetWidth / ts;
    // The flags tileset starts as a copy of the sheet's, so it has the same tile size.
    TiledTileset flags = sheet;
    flags.name = kFlagsTilesetName;
    // Sheet gids run 1..capacity, so the flags tile at capacity + 1 cannot clash with any of them.
    flags.firstgid = capacity + 1;
    flags.tile_count = 1;
    flags.columns = 1;
    sheet_doc.tilesets = {sheet, flags};
    sheet_doc.object_layers = doc.object_layers;

    GidTranslation translation(ranges, plan, uint32_t(flags.firstgid));
    // A deque, so adding a layer never moves the ones before: each copied layer points into it
    // until map_from_tiled has read them all.
    std::deque<std::vector<uint32_t>> translated;
    std::vector<uint32_t> buffer;
    for (const TiledLayer& layer : doc.layers) {
        if (layer.kind != TiledLayerKind::tiles) {  // an object layer: check_tiled_map refused the rest
            sheet_doc.layers.push_back(layer);
            continue;
        }
        const std::vector<uint32_t>* gids = nullptr;
        if (!layer_gids(layer, doc, buffer, gids, error)) return false;
        translated.emplace_back();
        if (!translation.translate(*gids, layer.name, doc.width, translated.back(), error)) return false;
        // Checked after every layer, so the refusal comes as soon as the plan passes capacity; the
        // count covers every map planned so far, not only this one.
        if (plan.tiles().size() > size_t(capacity))
            return fail(error, "the maps use " + std::to_string(plan.tiles().size()) +
                                   " tiles, more than the " +
                                   std::to_string(capacity) + " the sheet holds at tile size " +
                                   std::to_string(ts));
        TiledLayer copy = layer;
        copy.gids = &translated.back();
        sheet_doc.layers.push_back(copy);
    }

    TileMap map;
    if (!map_from_tiled(sheet_doc, map, error)) return false;
    // Solidity follows the tile's plan index; cells with a negative index hold no tile and are
    // skipped.
    if (plan.any_solid())
        for (Tile& t : map.tiles)
            if (t.index >= 0 && plan.solid(t.index)) t.flags[0] = true;
    // `out` is assigned only here, once every step has succeeded.
    out = std::move(map);
    return true;
}
