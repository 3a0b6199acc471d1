#include "formats/tiled/tsx_file.h"

#include <pugixml.hpp>

#include <cerrno>
#include <cstring>

#include "base/refusal.h"
#include "base/whole_file.h"
#include "formats/tiled/document.h"
#include "formats/tiled/tileset_reader.h"
#include "formats/tiled/wang_sets.h"
#include "formats/tiled/xml_fields.h"
#include "map/tile_sheet.h"

namespace {

constexpr long long kLargestTsx = 64 << 20;
constexpr int kDefaultTileSize = 16;

class StringWriter : public pugi::xml_writer {
public:
    explicit StringWriter(std::string& out) : out_(out) {}
    void write(const void* data, size_t size) override { out_.append(static_cast<const char*>(data), size); }

private:
    std::string& out_;
};

bool read_text(const std::string& path, std::string& text, std::string& error) {
    const WholeFile got = read_whole_file(path, kLargestTsx, text);
    switch (got.fault) {
    case WholeFileFault::none: return got.complete || fail(error, "cannot be read");
    case WholeFileFault::cannot_open: return fail(error, std::strerror(got.open_error));
    case WholeFileFault::not_regular: return fail(error, "not a regular file");
    case WholeFileFault::too_big: return fail(error, "too big for a tileset");
    }
    return false;
}

}  // namespace

int tsx_tile_size(const TerrainSets& sets) { return sets.empty() ? kDefaultTileSize : sets.front().tile_size; }

std::string sheet_tsx_text(const std::string& name, const std::string& image, int tile_size,
                           const TerrainSets& sets) {
    pugi::xml_document xml;
    pugi::xml_node decl = xml.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    pugi::xml_node root = xml.append_child("tileset");
    root.append_attribute("version") = "1.8";
    root.append_attribute("tiledversion") = "1.8.2";
    root.append_attribute("name") = name.c_str();
    root.append_attribute("tilewidth") = tile_size;
    root.append_attribute("tileheight") = tile_size;
    root.append_attribute("tilecount") = tiles_in_sheet(tile_size);
    root.append_attribute("columns") = kSheetWidth / tile_size;
    pugi::xml_node img = root.append_child("image");
    img.append_attribute("source") = image.c_str();
    img.append_attribute("width") = kSheetWidth;
    img.append_attribute("height") = kSheetHeight;
    write_wang_sets(root, sets, tile_size);
    std::string out;
    StringWriter writer(out);
    xml.save(writer, " ", pugi::format_indent, pugi::encoding_utf8);
    return out;
}

bool read_tsx_terrains(const std::string& path, TerrainSets& out, std::string& error) {
    std::string text;
    pugi::xml_document xml;
    TiledTileset t;
    if (!read_text(path, text, error) || !parse_xml(text, xml, "tileset", error) ||
        !read_tileset_element(xml.document_element(), t, error))
        return false;
    if (t.tile_width != t.tile_height)
        return fail(error, "its tiles are " + std::to_string(t.tile_width) + "x" +
                               std::to_string(t.tile_height) + ", not square");
    if (t.margin != 0 || t.spacing != 0) return fail(error, "its tiles have a margin or spacing");
    if (t.tile_width < 1 || t.tile_width > kSheetHeight)
        return fail(error, "its tile size " + std::to_string(t.tile_width) + " does not fit the sheet");
    int64_t columns = t.columns;
    if (columns < 1) columns = t.image_width > 0 ? t.image_width / t.tile_width : kSheetWidth / t.tile_width;
    if (columns < 1 || columns > kSheetWidth) return fail(error, "it has " + std::to_string(columns) + " columns");
    return read_wang_sets(xml.document_element(), {int(t.tile_width), int(columns)}, out, error);
}
