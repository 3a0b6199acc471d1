/*
 * Writes an export plan as Tiled JSON and reads Tiled JSON back into a TiledDocument. Writing
 * builds each small object as a json tree but streams the two big values, the map's layers and
 * each tile layer's data, through put_object_with, so no layer's gids are held as json. Reading
 * parses the text once with its gid lists found beside it, then fills the document from the map
 * object, its tilesets and its layers. It hands the document to a TiledDocumentUse, because the
 * document's layer data points into the parsed json and lists, which live only for that call.
 */
#include "formats/tiled/json_file.h"

#include <algorithm>
#include <utility>

#include "base/one_line.h"
#include "base/refusal.h"
#include "base/text_out.h"
#include "formats/tiled/export_plan.h"
#include "formats/tiled/json_fields.h"
#include "formats/tiled/json_gid_lists.h"
#include "formats/tiled/json_objects.h"
#include "formats/tiled/layer_data.h"
#include "formats/tiled/map_from_tiled.h"
#include "formats/tiled/rule_layer_import.h"
#include "formats/tiled/tileset_reader.h"
#include "formats/tiled/wang_sets.h"
#include "map/object_checks.h"

namespace {

using nlohmann::json;

// ---- writing ----

json tileset_json(const TiledTileset& t) {
    json j = {{"columns", t.columns},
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
    json tiles = json::array();
    // Only named tiles get an entry, each with its id and a single "name" property; when no tile
    // is named, the "tiles" key is left out.
    for (size_t id = 0; id < t.tile_names.size(); ++id)
        if (!t.tile_names[id].empty())
            tiles.push_back({{"id", id}, {"properties", json_properties({{"name", PropertyType::String, t.tile_names[id]}})}});
    if (!tiles.empty()) j["tiles"] = std::move(tiles);
    write_wang_sets(j, t.terrains, int(t.tile_width));
    return j;
}

// A file name that is not UTF-8 is written with U+FFFD rather than refused.
std::string dumped(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

// An object as dumped() writes it, but the value of `key` (null in `j`) is made by `value`:
// a layer's data or the map's layers go out piece by piece, never held as a tree.
template <class Value>
void put_object_with(const json& j, const char* key, TextOut& out, Value value) {
    out.put('{');
    // Walks j in its own key order, which nlohmann::json keeps sorted, so the streamed key lands
    // where dump() would put it.
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it != j.begin()) out.put(',');
        out.put(dumped(it.key()));
        out.put(':');
        if (it.key() == key)
            value();
        else
            out.put(dumped(it.value()));
    }
    out.put('}');
}

void put_layer(const TileMap& map, const TiledLayerPlan& layer, int64_t id, LayerEncoding encoding,
               std::vector<uint32_t>& gids, int64_t& unmapped, TextOut& out) {
    planned_gids(map, layer, gids, unmapped);
    // "data" is null only as a marker: put_object_with writes the gids in its place.
    json j = {{"data", nullptr},
              {"height", map.height},
              {"id", id},
              {"name", layer.name},
              {"opacity", layer.opacity},
              {"type", "tilelayer"},
              {"visible", layer.visible},
              {"width", map.width},
              {"x", 0},
              {"y", 0}};
    if (!layer.properties.empty()) j["properties"] = json_properties(layer.properties);
    j["encoding"] = encoding_name(encoding);  // "csv" too: strict readers of the format want it
    // "compression" is written only when the encoding's compression name is not empty.
    if (*compression_name(encoding)) j["compression"] = compression_name(encoding);
    put_object_with(j, "data", out, [&] {
        // CSV data is a JSON array of numbers, so it goes in brackets; the other encodings are a
        // single quoted string.
        const bool csv = encoding == LayerEncoding::csv;
        out.put(csv ? '[' : '"');
        put_layer_data(gids, encoding, kOneLine, out);
        out.put(csv ? ']' : '"');
    });
}

json object_group(const TiledLayerPlan& layer, int64_t id) {
    json j = json_object_group(*layer.objects, id);
    if (!layer.properties.empty()) j["properties"] = json_properties(layer.properties);
    // Gids go on the objects in order, and the loop stops at the shorter list, so a layer without
    // gids leaves its objects without one.
    for (size_t n = 0; n < layer.object_gids.size() && n < j["objects"].size(); ++n)
        j["objects"][n]["gid"] = layer.object_gids[n];
    return j;
}

// ---- reading ----

bool read_map_tileset(const json& j, TilesetFiles& files, TiledTileset& t,
                      std::string& error) {
    // firstgid is required; a tileset with a source is read from that file through `files`, and
    // any other is read as written inline.
    if (!j.is_object()) return fail(error, "a tileset is not an object");
    std::string source;
    if (!json_number(j, "a tileset", "firstgid", t.firstgid, error, true) ||
        !json_text(j, "a tileset", "source", source, error))
        return false;
    if (!source.empty()) return files.read(source, t, error);
    return read_tileset_object(j, t, error);
}

TiledLayerKind kind_of(const std::string& type) {
    if (type == "tilelayer") return TiledLayerKind::tiles;
    if (type == "objectgroup") return TiledLayerKind::objects;
    if (type == "imagelayer") return TiledLayerKind::image;
    if (type == "group") return TiledLayerKind::group;
    return TiledLayerKind::unknown;
}

bool read_layer_data(const json& j, const std::string& what, const std::vector<GidList>& lists,
                     TiledLayer& layer, std::string& error) {
    // A missing encoding means CSV; layer_encoding refuses any encoding and compression pair it
    // does not know and gives the reason.
    std::string encoding = "csv", compression, reason;
    if (!json_text(j, what, "encoding", encoding, error) ||
        !json_text(j, what, "compression", compression, error))
        return false;
    if (!layer_encoding(encoding, compression, layer.encoding, reason))
        return fail(error, what + " " + reason);
    const json* data = json_field(j, "data");
    if (!data) return fail(error, what + " has no data");
    const GidList* list = gid_list_of(*data, lists);
    // CSV must arrive as a JSON array of gids found while parsing; it is taken as those numbers,
    // or as the list's text when the list kept it.
    if (layer.encoding == LayerEncoding::csv) {
        if (!list || list->string || !list->all_gids)
            return fail(error, what + " has data that is not a list of gids");
        if (list->text.empty())
            layer.gids = &list->gids;
        else
            layer.text = list->text;  // checked whole numbers between commas: CSV
        return true;
    }
    if (list && list->string) {
        layer.text = list->text;
        return true;
    }
    // The other encodings need a string, and the text is a view into `j`, valid only as long as
    // the parsed json.
    if (!data->is_string()) return fail(error, what + " has base64 data that is not a string");
    layer.text = data->get_ref<const std::string&>();
    return true;
}

bool read_layer(const json& j, const std::vector<GidList>& lists, TiledDocument& doc, TiledLayer& layer,
                std::string& error) {
    if (!j.is_object()) return fail(error, "a layer is not an object");
    if (!json_text(j, "a layer", "name", layer.name, error) ||
        !json_text(j, "a layer", "type", layer.type, error))
        return false;
    const std::string what = "layer " + quoted_excerpt(layer.name);
    layer.kind = kind_of(layer.type);
    // Only tile and object layers read "visible"; other kinds keep the default whatever they say.
    const bool held = layer.kind == TiledLayerKind::tiles || layer.kind == TiledLayerKind::objects;
    if (held && !json_flag(j, what, "visible", layer.visible, error)) return false;
    // Unreadable properties leave the layer with none instead of refusing the map.
    if (std::string ignored; !read_json_properties(j, "", layer.properties, ignored)) layer.properties.clear();
    // An opacity that is not a number is ignored, and 1 stays.
    if (const json* opacity = json_field(j, "opacity"); opacity && opacity->is_number()) layer.opacity = opacity->get<double>();
    if (layer.kind == TiledLayerKind::objects) {
        // Each object layer takes the next slot in object_layers and a matching, possibly empty,
        // slot in object_gids, so the two stay in step. Tile-object gids are kept only when the
        // layer's properties mark it as holding them.
        layer.objects = doc.object_layers.size();
        doc.object_layers.push_back(object_layer(""));
        doc.object_gids.emplace_back();
        return read_json_object_group(j, doc.object_layers.back(), error,
                                      holds_tile_objects(layer.properties) ? &doc.object_gids.back() : nullptr);
    }
    if (layer.kind != TiledLayerKind::tiles) return true;
    // width and height are optional here and stay 0 when missing.
    if (!json_number(j, what, "width", layer.width, error) ||
        !json_number(j, what, "height", layer.height, error))
        return false;
    // A layer with a "chunks" field is only marked chunked; its data is not read here.
    layer.chunked = json_field(j, "chunks") != nullptr;
    return layer.chunked || read_layer_data(j, what, lists, layer, error);
}

// An array field, which may be missing.
bool list(const json& object, const char* key, const json*& items, std::string& error) {
    items = json_field(object, key);
    if (!items || items->is_array()) return true;
    return fail(error, "the map field " + quoted_excerpt(key) + " is not a list");
}

bool read_map_object(const json& j, TilesetFiles& files, const std::vector<GidList>& lists,
                     TiledDocument& doc, std::string& error) {
    if (!j.is_object()) return fail(error, "not a Tiled map (not a JSON object)");
    // A map with no "type" field counts as a map; only a type other than "map" is refused.
    std::string type = "map";
    const char* what = "the map";
    if (!json_text(j, what, "type", type, error)) return false;
    if (type != "map") return fail(error, "not a Tiled map (type " + quoted_excerpt(type) + ")");
    const json *tilesets, *layers;
    if (!json_text(j, what, "orientation", doc.orientation, error) ||
        !json_flag(j, what, "infinite", doc.infinite, error) ||
        !json_number(j, what, "width", doc.width, error, true) ||
        !json_number(j, what, "height", doc.height, error, true) ||
        !json_number(j, what, "tilewidth", doc.tile_width, error, true) ||
        !json_number(j, what, "tileheight", doc.tile_height, error, true) ||
        !list(j, "tilesets", tilesets, error) || !list(j, "layers", layers, error))
        return false;
    // The counts are checked before any tileset file is opened or any layer is read, so an
    // oversized list is refused first.
    if (tilesets && !check_tileset_count(tilesets->size(), files.most_tilesets(), error)) return false;
    if (layers && !check_layer_count(layers->size(), error)) return false;
    if (tilesets)
        for (const json& t : *tilesets) {
            doc.tilesets.emplace_back();
            if (!read_map_tileset(t, files, doc.tilesets.back(), error)) return false;
        }
    if (layers)
        for (const json& l : *layers) {
            doc.layers.emplace_back();
            if (!read_layer(l, lists, doc, doc.layers.back(), error)) return false;
        }
    // Unlike a layer's properties, unreadable map properties refuse the map.
    return read_json_properties(j, what, doc.properties, error);
}

}  // namespace

void write_tiled_json(const TileMap& map, const TiledExportOptions& options, int64_t& unmapped,
                      TextOut& out) {
    const TiledExportPlan plan = plan_tiled_export(map, options);
    json tilesets = json::array();
    for (const TiledTileset& t : plan.tilesets) tilesets.push_back(tileset_json(t));
    // "layers" is a null marker filled by put_object_with. Layer ids run from 1 to the number of
    // planned layers, so "nextlayerid" is one past that. "nextobjectid" is at least 1 and lies
    // past both the map's objects and the tile objects the plan numbered.
    json doc = {{"compressionlevel", -1},
                {"height", map.height},
                {"infinite", false},
                {"layers", nullptr},
                {"nextlayerid", int64_t(plan.layers.size()) + 1},
                {"nextobjectid", std::max<int64_t>(std::max(next_object_id(map), 1), plan.next_object_id)},
                {"orientation", "orthogonal"},
                {"renderorder", "right-down"},
                {"tiledversion", "1.8.2"},
                {"tileheight", map.tile_size},
                {"tilesets", std::move(tilesets)},
                {"tilewidth", map.tile_size},
                {"type", "map"},
                {"version", "1.8"},
                {"width", map.width}};
    if (!map.properties.empty()) doc["properties"] = json_properties(map.properties);
    put_object_with(doc, "layers", out, [&] {
        out.put('[');
        // One gids buffer serves every tile layer, and planned_gids sizes it each time.
        std::vector<uint32_t> gids;
        int64_t id = 0;
        for (const TiledLayerPlan& layer : plan.layers) {
            if (id) out.put(',');
            if (layer.objects)
                out.put(dumped(object_group(layer, ++id)));
            else
                put_layer(map, layer, ++id, options.encoding, gids, unmapped, out);
        }
        out.put(']');
    });
}

bool read_tiled_json(const std::string& text, TilesetFiles& files, TileMap& out,
                     std::string& error) {
    // The document becomes a TileMap inside the use, while its views into the parsed text are
    // still alive.
    return read_tiled_json_document(
        text, files, [&](const TiledDocument& doc, std::string& e) { return map_from_tiled(doc, out, e); },
        error);
}

bool read_tiled_json_document(const std::string& text, TilesetFiles& files,
                              const TiledDocumentUse& use, std::string& error) {
    // j and lists must outlive use(), because the document's layer texts and gid pointers refer
    // into them.
    json j;
    std::vector<GidList> lists;
    TiledDocument doc;
    // Each step runs only if the one before it succeeded.
    return parse_json_with_gid_lists(text, j, lists, error) &&
           read_map_object(j, files, lists, doc, error) && use(doc, error);
}
