/*
 * Writes a TileMap as a Tiled JSON map from the export plan, and reads Tiled JSON maps and
 * standalone JSON tilesets. Reading runs in three steps: parse the text while collecting GID
 * lists, walk the JSON into a TiledDocument with field-by-field one-line errors, then convert with
 * map_from_tiled. CSV layer data is not copied: each layer points into the GID lists gathered
 * while parsing, so those lists must outlive the document.
 */
#include "formats/tiled_json_file.h"

#include <utility>

#include "formats/json_gid_lists.h"
#include "formats/layer_data.h"
#include "base/one_line.h"
#include "base/refusal.h"
#include "formats/tiled_export.h"
#include "formats/tiled_import.h"
#include "formats/tileset_file.h"

namespace {

using nlohmann::json;

// ---- writing ----

json tileset_json(const TiledTileset& t) {
    // An embedded tileset, with every field of the plan's tileset written as it stands.
    return {{"columns", t.columns},
            {"firstgid", t.firstgid},
            {"image", t.image},
            {"imageheight", t.image_height},
            {"imagewidth", t.image_width},
            {"margin", t.margin},
            {"name", t.name},
            {"spacing", t.spacing},
            {"tilecount", t.tile_count},
            {"tileheight", t.tile_height},
            {"tilewidth", t.tile_width}};
}

json layer_json(const TileMap& map, const TiledLayerPlan& layer, int64_t id, LayerEncoding encoding,
                std::vector<uint32_t>& gids, int64_t& unmapped) {
    // The same `gids` vector is reused for every layer. planned_gids fills it from the map for
    // this layer and may change `unmapped`.
    planned_gids(map, layer, gids, unmapped);
    json j = {{"height", map.height},
              {"id", id},
              {"name", layer.name},
              {"opacity", 1},
              {"type", "tilelayer"},
              {"visible", layer.visible},
              {"width", map.width},
              {"x", 0},
              {"y", 0}};
    // CSV data is a plain array of numbers. Other encodings write base64 text, with a
    // "compression" field only when the encoding names one.
    if (encoding == LayerEncoding::csv) {
        j["data"] = gids;
        return j;
    }
    j["encoding"] = encoding_name(encoding);
    if (*compression_name(encoding)) j["compression"] = compression_name(encoding);
    j["data"] = encode_layer_data(gids, encoding, map.width);
    return j;
}

// ---- reading ----

const json* field(const json& object, const char* key) {
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// Optional fields keep their defaults when missing.
bool number(const json& object, const std::string& what, const char* key, int64_t& value,
            std::string& error, bool required = false) {
    // A missing field fails only when required. Floats such as 16.5 are refused. An unsigned value
    // above INT64_MAX is refused because get<int64_t> could not hold it.
    const json* f = field(object, key);
    if (!f) return !required || fail(error, what + " has no " + quoted_excerpt(key));
    if (f->is_number_integer() && !(f->is_number_unsigned() && f->get<uint64_t>() > INT64_MAX)) {
        value = f->get<int64_t>();
        return true;
    }
    return fail(error, what + " field " + quoted_excerpt(key) + " is not a whole number");
}

// A missing field leaves `value` as it was, which keeps defaults such as "csv" in read_layer_data.
bool text(const json& object, const std::string& what, const char* key, std::string& value,
          std::string& error) {
    const json* f = field(object, key);
    if (!f) return true;
    if (!f->is_string()) return fail(error, what + " field " + quoted_excerpt(key) + " is not a string");
    value = f->get<std::string>();
    return true;
}

bool flag(const json& object, const std::string& what, const char* key, bool& value,
          std::string& error) {
    const json* f = field(object, key);
    if (!f) return true;
    if (!f->is_boolean())
        return fail(error, what + " field " + quoted_excerpt(key) + " is not true or false");
    value = f->get<bool>();
    return true;
}

// The name is read first so that later messages name the tileset. Only the tile width and height
// are required. The chain stops at the first fault.
bool read_tileset_object(const json& j, TiledTileset& t, std::string& error) {
    if (!j.is_object()) return fail(error, "a tileset is not an object");
    if (!text(j, "a tileset", "name", t.name, error)) return false;
    const std::string what = "tileset " + quoted_excerpt(t.name);
    return number(j, what, "tilewidth", t.tile_width, error, true) &&
           number(j, what, "tileheight", t.tile_height, error, true) &&
           number(j, what, "tilecount", t.tile_count, error) &&
           number(j, what, "columns", t.columns, error) &&
           number(j, what, "margin", t.margin, error) &&
           number(j, what, "spacing", t.spacing, error) && text(j, what, "image", t.image, error) &&
           number(j, what, "imagewidth", t.image_width, error) &&
           number(j, what, "imageheight", t.image_height, error);
}

// "firstgid" is required. A non-empty "source" reads an external tileset file relative to
// `base_dir`, and the entry's own fields are then ignored.
bool read_map_tileset(const json& j, const std::string& base_dir, TiledTileset& t,
                      std::string& error) {
    if (!j.is_object()) return fail(error, "a tileset is not an object");
    std::string source;
    if (!number(j, "a tileset", "firstgid", t.firstgid, error, true) ||
        !text(j, "a tileset", "source", source, error))
        return false;
    if (!source.empty()) return read_tileset_file(base_dir, source, t, error);
    return read_tileset_object(j, t, error);
}

// Unrecognised types map to unknown rather than failing, so later steps decide what to do with
// them.
TiledLayerKind kind_of(const std::string& type) {
    if (type == "tilelayer") return TiledLayerKind::tiles;
    if (type == "objectgroup") return TiledLayerKind::objects;
    if (type == "imagelayer") return TiledLayerKind::image;
    if (type == "group") return TiledLayerKind::group;
    return TiledLayerKind::unknown;
}

// Encoding and compression are checked as a pair by layer_encoding. A missing encoding means CSV.
bool read_layer_data(const json& j, const std::string& what, const std::vector<GidList>& lists,
                     TiledLayer& layer, std::string& error) {
    std::string encoding = "csv", compression, reason;
    if (!text(j, what, "encoding", encoding, error) ||
        !text(j, what, "compression", compression, error))
        return false;
    if (!layer_encoding(encoding, compression, layer.encoding, reason))
        return fail(error, what + " " + reason);
    const json* data = field(j, "data");
    if (!data) return fail(error, what + " has no data");
    if (layer.encoding == LayerEncoding::csv) {
        // CSV data must be one of the GID lists found while parsing. `layer.gids` points into
        // `lists`, which must therefore outlive the layer.
        const GidList* list = gid_list_of(*data, lists);
        if (!list || !list->all_gids)
            return fail(error, what + " has data that is not a list of gids");
        layer.gids = &list->gids;
        return true;
    }
    if (!data->is_string()) return fail(error, what + " has base64 data that is not a string");
    layer.text = data->get_ref<const std::string&>();
    return true;
}

// A layer that is not a tile layer stops after its name and type. A tile layer with "chunks" is
// only marked as chunked, and its data is left for map_from_tiled to handle.
bool read_layer(const json& j, const std::vector<GidList>& lists, TiledLayer& layer,
                std::string& error) {
    if (!j.is_object()) return fail(error, "a layer is not an object");
    if (!text(j, "a layer", "name", layer.name, error) ||
        !text(j, "a layer", "type", layer.type, error))
        return false;
    const std::string what = "layer " + quoted_excerpt(layer.name);
    layer.kind = kind_of(layer.type);
    if (layer.kind != TiledLayerKind::tiles) return true;
    if (!number(j, what, "width", layer.width, error) ||
        !number(j, what, "height", layer.height, error))
        return false;
    layer.chunked = field(j, "chunks") != nullptr;
    return layer.chunked || read_layer_data(j, what, lists, layer, error);
}

// An array field, which may be missing.
bool list(const json& object, const char* key, const json*& items, std::string& error) {
    items = field(object, key);
    if (!items || items->is_array()) return true;
    return fail(error, "the map field " + quoted_excerpt(key) + " is not a list");
}

// A missing "type" counts as "map". Tilesets and layers are appended in file order, each added
// before it is read. On failure the partly filled `doc` is returned with the error.
bool read_map_object(const json& j, const std::string& base_dir, const std::vector<GidList>& lists,
                     TiledDocument& doc, std::string& error) {
    if (!j.is_object()) return fail(error, "not a Tiled map (not a JSON object)");
    std::string type = "map";
    const char* what = "the map";
    if (!text(j, what, "type", type, error)) return false;
    if (type != "map") return fail(error, "not a Tiled map (type " + quoted_excerpt(type) + ")");
    const json *tilesets, *layers;
    if (!text(j, what, "orientation", doc.orientation, error) ||
        !flag(j, what, "infinite", doc.infinite, error) ||
        !number(j, what, "width", doc.width, error, true) ||
        !number(j, what, "height", doc.height, error, true) ||
        !number(j, what, "tilewidth", doc.tile_width, error, true) ||
        !number(j, what, "tileheight", doc.tile_height, error, true) ||
        !list(j, "tilesets", tilesets, error) || !list(j, "layers", layers, error))
        return false;
    if (tilesets)
        for (const json& t : *tilesets) {
            doc.tilesets.emplace_back();
            if (!read_map_tileset(t, base_dir, doc.tilesets.back(), error)) return false;
        }
    if (layers)
        for (const json& l : *layers) {
            doc.layers.emplace_back();
            if (!read_layer(l, lists, doc.layers.back(), error)) return false;
        }
    return true;
}

}  // namespace

// Layer ids start at 1, so "nextlayerid" is one past the layer count. The map's tile size is
// written as both tile width and tile height.
std::string write_tiled_json(const TileMap& map, const TiledExport& options, int64_t& unmapped) {
    const TiledExportPlan plan = plan_tiled_export(map, options);
    json tilesets = json::array(), layers = json::array();
    for (const TiledTileset& t : plan.tilesets) tilesets.push_back(tileset_json(t));
    std::vector<uint32_t> gids;
    for (size_t i = 0; i < plan.layers.size(); ++i)
        layers.push_back(
            layer_json(map, plan.layers[i], int64_t(i) + 1, options.encoding, gids, unmapped));
    json doc = {{"compressionlevel", -1},
                {"height", map.height},
                {"infinite", false},
                {"layers", std::move(layers)},
                {"nextlayerid", int64_t(plan.layers.size()) + 1},
                {"nextobjectid", 1},
                {"orientation", "orthogonal"},
                {"renderorder", "right-down"},
                {"tiledversion", "1.8.2"},
                {"tileheight", map.tile_size},
                {"tilesets", std::move(tilesets)},
                {"tilewidth", map.tile_size},
                {"type", "map"},
                {"version", "1.8"},
                {"width", map.width}};
    // A file name that is not UTF-8 is written with U+FFFD rather than refused.
    return doc.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Each step runs only if the one before succeeded. `out` is written only by map_from_tiled, after
// the whole document has been read.
bool read_tiled_json(const std::string& text, const std::string& base_dir, TileMap& out,
                     std::string& error) {
    json j;
    std::vector<GidList> lists;
    TiledDocument doc;
    return parse_json_with_gid_lists(text, j, lists, error) &&
           read_map_object(j, base_dir, lists, doc, error) && map_from_tiled(doc, out, error);
}

// Reads a .tsj tileset through the same parser as maps. "firstgid" and "source" are not read here.
bool tileset_from_tsj(const std::string& text, TiledTileset& tileset, std::string& error) {
    json j;
    std::vector<GidList> lists;
    return parse_json_with_gid_lists(text, j, lists, error) &&
           read_tileset_object(j, tileset, error);
}
