/*
 * Writes a TileMap as a TMX document and reads a TMX document into a TiledDocument. Writing builds
 * a pugixml tree from plan_tiled_export's plan but leaves the data of every tile layer out of it.
 * It then prints the tree child by child, putting each tile layer's text by hand so its gids go
 * straight to the TextOut. Reading walks the <map> element's children in document order, tilesets
 * (inline or through TilesetFiles) and layers alike. It hands the finished document to the
 * caller's function while the parsed text and the old-form gid lists that the document points into
 * are still alive.
 */
#include "formats/tiled/tmx_file.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <deque>
#include <utility>

#include "base/one_line.h"
#include "base/refusal.h"
#include "base/text_out.h"
#include "formats/tiled/export_plan.h"
#include "formats/tiled/layer_data.h"
#include "formats/tiled/map_from_tiled.h"
#include "formats/tiled/rule_layer_import.h"
#include "formats/tiled/tileset_reader.h"
#include "formats/tiled/tmx_objects.h"
#include "formats/tiled/wang_sets.h"
#include "formats/tiled/xml_fields.h"
#include "map/object_checks.h"

namespace {

// ---- writing ----

class TextOutWriter : public pugi::xml_writer {
public:
    // Forwards each piece pugixml prints straight to the TextOut, so printing never needs a string
    // of the whole tree.
    explicit TextOutWriter(TextOut& out) : out_(out) {}
    void write(const void* data, size_t size) override {
        out_.put(std::string_view(static_cast<const char*>(data), size));
    }

private:
    TextOut& out_;
};

// One space per depth; put_layer's hand-written indents ("\n   ", "\n  " and the closing kIndent)
// follow this width.
constexpr const char* kIndent = " ";

// Prints `node` and its subtree indented as if it sat `depth` levels deep, so a child of <map> can
// be printed alone and still line up with the rest.
void print(pugi::xml_node node, unsigned depth, TextOutWriter& writer) {
    node.print(writer, kIndent, pugi::format_indent, pugi::encoding_utf8, depth);
}

// The start tag of `node` alone, as pugixml prints it, without the line end.
std::string start_tag(pugi::xml_node node, unsigned depth) {
    // A copy without children prints as an empty element, e.g. ` <layer id="1" name="a" />` plus a
    // line end at depth 1. Cutting those last four characters and adding ">" leaves ` <layer
    // id="1" name="a">`, the opening tag with its indent.
    pugi::xml_document alone;
    pugi::xml_node copy = alone.append_child(node.name());
    for (pugi::xml_attribute a : node.attributes()) copy.append_copy(a);
    std::string text;
    StringOut out(text);
    TextOutWriter writer(out);
    print(copy, depth, writer);
    out.finish();
    return text.substr(0, text.size() - std::strlen(" />\n")) + ">";
}

void set(pugi::xml_node node, const char* name, const char* value) {
    node.append_attribute(name) = value;
}

void set(pugi::xml_node node, const char* name, const std::string& value) {
    set(node, name, value.c_str());
}

void set(pugi::xml_node node, const char* name, int64_t value) {
    node.append_attribute(name) = static_cast<long long>(value);
}

// Writes the tileset whole inside the map, image included. A tile gets a <tile> element only when
// it has a name, which it carries as a "name" property.
void add_tileset(pugi::xml_node map, const TiledTileset& t) {
    pugi::xml_node node = map.append_child("tileset");
    set(node, "firstgid", t.firstgid);
    set(node, "name", t.name);
    set(node, "tilewidth", t.tile_width);
    set(node, "tileheight", t.tile_height);
    set(node, "spacing", t.spacing);
    set(node, "margin", t.margin);
    set(node, "tilecount", t.tile_count);
    set(node, "columns", t.columns);
    pugi::xml_node image = node.append_child("image");
    set(image, "source", t.image);
    set(image, "width", t.image_width);
    set(image, "height", t.image_height);
    for (size_t id = 0; id < t.tile_names.size(); ++id) {
        if (t.tile_names[id].empty()) continue;
        pugi::xml_node tile = node.append_child("tile");
        set(tile, "id", int64_t(id));
        add_tmx_properties(tile, {{"name", PropertyType::String, t.tile_names[id]}});
    }
    write_wang_sets(node, t.terrains, int(t.tile_width));
}

// The shortest text that reads back as the same double, e.g. 0.5 gives "0.5". to_chars writes no
// terminator, so the string ends where the returned pointer says.
std::string number_text(double v) {
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, v).ptr);
}

// What a planned layer says besides its data: its opacity, its properties (first, as Tiled
// writes them) and, for tile objects, their gids.
void add_layer_extras(pugi::xml_node node, const TiledLayerPlan& layer) {
    // Opacity 1 is Tiled's default, so only other values are written.
    if (layer.opacity != 1) set(node, "opacity", number_text(layer.opacity));
    if (!layer.properties.empty()) {
        add_tmx_properties(node, layer.properties);
        // add_tmx_properties appends <properties> last; moving it to the front puts it before
        // <data> or the objects, where Tiled keeps it.
        node.prepend_move(node.last_child());
    }
    // The n-th gid goes to the n-th <object>; objects past the end of object_gids get no gid.
    size_t n = 0;
    for (pugi::xml_node object : node.children("object"))
        if (n < layer.object_gids.size()) set(object, "gid", int64_t(layer.object_gids[n++]));
}

// A layer as pugixml prints an element holding only text, the text made piece by piece:
// Tiled puts CSV rows at the start of lines and indents base64 text under its element.
void put_layer(pugi::xml_node layer, const std::vector<uint32_t>& gids, LayerEncoding encoding,
               int32_t row_width, TextOut& out) {
    const bool csv = encoding == LayerEncoding::csv;
    // Only the layer's <properties> and <data> are printed; write_tmx gives its tile layers no
    // other children.
    out.put(start_tag(layer, 1));
    out.put('\n');
    if (pugi::xml_node properties = layer.child("properties")) {
        TextOutWriter writer(out);
        print(properties, 2, writer);
    }
    out.put(start_tag(layer.child("data"), 2));
    // CSV text starts on a fresh line with no indent, and base64 text starts on a line indented
    // three spaces, one level past <data>'s depth of 2.
    out.put(csv ? "\n" : "\n   ");
    put_layer_data(gids, encoding, row_width, out);
    // </data> goes on its own line, indented two spaces after base64 text.
    out.put(csv ? "\n" : "\n  ");
    out.put("</data>\n");
    out.put(kIndent);
    out.put("</layer>\n");
}

// ---- reading ----

bool read_map_tileset(pugi::xml_node node, TilesetFiles& files, TiledTileset& t,
                      std::string& error) {
    // The firstgid belongs to the map, so it is read here even when the rest of the tileset comes
    // from a file; the tileset readers leave it untouched.
    if (!xml_required_number(node, "firstgid", t.firstgid, error)) return false;
    if (pugi::xml_attribute source = node.attribute("source"))
        return files.read(source.value(), t, error);
    return read_tileset_element(node, t, error);
}

// The old form: one <tile gid="..."/> per cell, a missing gid meaning none.
bool read_tile_elements(pugi::xml_node data, std::vector<uint32_t>& gids, std::string& error) {
    // Each <tile> is one cell, in order; a gid outside 0..UINT32_MAX cannot be held as uint32_t
    // and is refused, e.g. gid="4294967296".
    for (pugi::xml_node tile : data.children("tile")) {
        int64_t gid = 0;
        if (!xml_number(tile, "gid", gid, error)) return false;
        if (gid < 0 || gid > int64_t(UINT32_MAX))
            return fail(error, "<tile> gid " + std::to_string(gid) + " is out of range");
        gids.push_back(uint32_t(gid));
    }
    return true;
}

bool read_tile_layer(pugi::xml_node node, TiledLayer& layer,
                     std::deque<std::vector<uint32_t>>& tile_lists, std::string& error) {
    if (!xml_number(node, "width", layer.width, error) || !xml_number(node, "height", layer.height, error))
        return false;
    pugi::xml_node data = node.child("data");
    // Only whether <chunk> children exist is noted; their contents are not read here.
    layer.chunked = bool(data.child("chunk"));
    const char* encoding = data.attribute("encoding").value();
    const char* compression = data.attribute("compression").value();
    // No encoding and no compression means the old <tile> form. Its gids go into a new deque entry
    // and the layer keeps a pointer to it. A deque keeps earlier elements in place as more are
    // added, so pointers held by earlier layers stay valid.
    if (!*encoding && !*compression) {
        tile_lists.emplace_back();
        layer.gids = &tile_lists.back();
        return read_tile_elements(data, tile_lists.back(), error);
    }
    std::string reason;
    // Any other encoding/compression pair must be one that layer_encoding accepts; the data's text
    // is kept undecoded.
    if (!layer_encoding(encoding, compression, layer.encoding, reason))
        return fail(error, "layer " + quoted_excerpt(layer.name) + " " + reason);
    layer.text = data.child_value();
    return true;
}

bool read_layer(pugi::xml_node node, TiledDocument& doc, TiledLayer& layer,
                std::deque<std::vector<uint32_t>>& tile_lists, std::string& error) {
    layer.name = node.attribute("name").value();
    const char* kind = node.name();
    const bool tiles = std::strcmp(kind, "layer") == 0, objects = std::strcmp(kind, "objectgroup") == 0;
    int64_t visible = 1;
    // Only <layer> and <objectgroup> have their visible attribute read, with a default of 1, so
    // image and group layers always count as visible.
    if ((tiles || objects) && !xml_number(node, "visible", visible, error)) return false;
    layer.visible = visible != 0;
    // Layer properties that cannot be read are dropped and their error discarded, rather than
    // refusing the map.
    if (std::string ignored; !read_tmx_properties(node, "", layer.properties, ignored)) layer.properties.clear();
    layer.opacity = node.attribute("opacity").as_double(1);
    if (tiles) return read_tile_layer(node, layer, tile_lists, error);
    if (objects) {
        layer.kind = TiledLayerKind::objects;
        // object_layers and object_gids grow together, so layer.objects indexes both. Gids are
        // collected, and tile objects accepted, only when the layer's properties mark it as
        // holding tile objects; otherwise its gid list stays empty.
        layer.objects = doc.object_layers.size();
        doc.object_layers.push_back(object_layer(""));
        doc.object_gids.emplace_back();
        return read_tmx_object_group(node, doc.object_layers.back(), error,
                                     holds_tile_objects(layer.properties) ? &doc.object_gids.back() : nullptr);
    }
    // Image and group layers keep only their name, visibility, properties and opacity. Their
    // children are never read, since only <map>'s direct children are walked.
    if (std::strcmp(kind, "imagelayer") == 0)
        layer.kind = TiledLayerKind::image;
    else
        layer.kind = TiledLayerKind::group;
    return true;
}

bool is_layer(pugi::xml_node node) {
    for (const char* kind : {"layer", "objectgroup", "imagelayer", "group"})
        if (std::strcmp(node.name(), kind) == 0) return true;
    return false;
}

bool read_map_element(pugi::xml_node map, TilesetFiles& files, TiledDocument& doc,
                      std::deque<std::vector<uint32_t>>& tile_lists, std::string& error) {
    doc.orientation = map.attribute("orientation").value();
    int64_t infinite = 0;
    if (!xml_number(map, "infinite", infinite, error) ||
        !xml_required_number(map, "width", doc.width, error) ||
        !xml_required_number(map, "height", doc.height, error) ||
        !xml_required_number(map, "tilewidth", doc.tile_width, error) ||
        !xml_required_number(map, "tileheight", doc.tile_height, error))
        return false;
    doc.infinite = infinite != 0;
    // Tilesets are counted first, so a map naming too many is refused before any tileset file is
    // opened.
    size_t tilesets = 0;
    for (pugi::xml_node child : map.children("tileset")) (void)child, ++tilesets;
    if (!check_tileset_count(tilesets, files.most_tilesets(), error)) return false;
    // Tilesets and layers are taken in the order they appear; other children are skipped.
    for (pugi::xml_node child : map.children()) {
        if (std::strcmp(child.name(), "tileset") == 0) {
            doc.tilesets.emplace_back();
            if (!read_map_tileset(child, files, doc.tilesets.back(), error)) return false;
        } else if (is_layer(child)) {
            // The count is checked with the number the layers would reach, before each new layer
            // is added.
            if (!check_layer_count(doc.layers.size() + 1, error)) return false;
            doc.layers.emplace_back();
            if (!read_layer(child, doc, doc.layers.back(), tile_lists, error)) return false;
        }
    }
    // Map properties are read last and, unlike layer properties, a bad one refuses the map.
    return read_tmx_properties(map, "the map", doc.properties, error);
}

}  // namespace

void write_tmx(const TileMap& map, const TiledExportOptions& options, int64_t& unmapped,
               TextOut& out) {
    // The plan picks the tilesets and layers; the gids of a tile layer are only worked out while
    // it is printed, one layer at a time, into the reused `gids` buffer.
    const TiledExportPlan plan = plan_tiled_export(map, options);
    pugi::xml_document xml;
    pugi::xml_node decl = xml.append_child(pugi::node_declaration);
    set(decl, "version", "1.0");
    set(decl, "encoding", "UTF-8");
    pugi::xml_node root = xml.append_child("map");
    set(root, "version", "1.8");
    set(root, "tiledversion", "1.8.2");
    set(root, "orientation", "orthogonal");
    set(root, "renderorder", "right-down");
    set(root, "width", map.width);
    set(root, "height", map.height);
    set(root, "tilewidth", map.tile_size);
    set(root, "tileheight", map.tile_size);
    set(root, "infinite", int64_t{0});
    set(root, "nextlayerid", int64_t(plan.layers.size()) + 1);
    set(root, "nextobjectid", std::max<int64_t>(std::max(next_object_id(map), 1), plan.next_object_id));
    add_tmx_properties(root, map.properties);
    for (const TiledTileset& t : plan.tilesets) add_tileset(root, t);
    // Layers hold no data in the tree; it is written as each is printed.
    for (size_t i = 0; i < plan.layers.size(); ++i) {
        const TiledLayerPlan& layer = plan.layers[i];
        // Object layers are complete in the tree and are printed as they are; add_layer_extras
        // gives their tile objects their gids.
        if (layer.objects) {
            add_tmx_object_group(root, *layer.objects, int64_t(i) + 1);
            add_layer_extras(root.last_child(), layer);
            continue;
        }
        pugi::xml_node node = root.append_child("layer");
        set(node, "id", int64_t(i) + 1);
        set(node, "name", layer.name);
        set(node, "width", map.width);
        set(node, "height", map.height);
        if (!layer.visible) set(node, "visible", int64_t{0});
        add_layer_extras(node, layer);
        pugi::xml_node data = node.append_child("data");
        set(data, "encoding", encoding_name(options.encoding));
        // compression is written only when the encoding has a non-empty compression name.
        if (*compression_name(options.encoding))
            set(data, "compression", compression_name(options.encoding));
    }

    // The tree is printed child by child rather than saved whole, so each <layer>'s data can be
    // put between its tags.
    TextOutWriter writer(out);
    print(decl, 0, writer);
    out.put(start_tag(root, 0));
    out.put('\n');
    std::vector<uint32_t> gids;
    auto layer = plan.layers.begin();  // the plan of the next <layer>
    for (pugi::xml_node child : root.children()) {
        if (std::strcmp(child.name(), "layer") != 0) {
            // Properties, tilesets and object groups print whole at depth 1.
            print(child, 1, writer);
            continue;
        }
        while (layer->objects) ++layer;
        planned_gids(map, *layer++, gids, unmapped);
        put_layer(child, gids, options.encoding, map.width, out);
    }
    out.put("</map>\n");
}

bool read_tmx(std::string text, TilesetFiles& files, TileMap& out,
              std::string& error) {
    return read_tmx_document(
        std::move(text), files, [&](const TiledDocument& doc, std::string& e) { return map_from_tiled(doc, out, e); },
        error);
}

bool read_tmx_document(std::string text, TilesetFiles& files,
                       const TiledDocumentUse& use, std::string& error) {
    // `text`, `xml` and `tile_lists` all end with this call, and layer.gids points into
    // tile_lists, so `use` must finish with the document here.
    pugi::xml_document xml;
    if (!parse_xml_in_place(text, xml, "map", error)) return false;
    TiledDocument doc;
    std::deque<std::vector<uint32_t>> tile_lists;  // the old <tile> form's gids
    return read_map_element(xml.document_element(), files, doc, tile_lists, error) &&
           use(doc, error);
}
