#include "formats/tiled/tileset_reader.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "base/one_line.h"
#include "base/path_name.h"
#include "base/refusal.h"
#include "base/whole_file.h"
#include "formats/tiled/json_fields.h"
#include "formats/tiled/json_gid_lists.h"
#include "formats/tiled/tile_facts_reader.h"
#include "formats/tiled/xml_fields.h"

namespace {

constexpr long long kLargest = 64 << 20;  // far beyond any real tileset

bool ends_with(const std::string& s, const char* tail) {
    const size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// A name that cannot be looked up gives the system's reason; one that opens badly "cannot be
// read".
std::string open_refusal(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return std::strerror(errno);
    if (!S_ISREG(st.st_mode)) return "not a regular file";
    if (st.st_size > kLargest) return "too big for a tileset";
    return "cannot be read";
}

// A regular file only: a directory or a pipe would not read, or would block.
bool read_tileset_text(const std::string& path, std::string& text, std::string& reason) {
    const WholeFile got = read_whole_file(path, kLargest, text);
    switch (got.fault) {
    case WholeFileFault::none: return got.complete || fail(reason, "cannot be read");
    case WholeFileFault::cannot_open: return fail(reason, open_refusal(path));
    case WholeFileFault::not_regular: return fail(reason, "not a regular file");
    case WholeFileFault::too_big: return fail(reason, "too big for a tileset");
    }
    return false;
}

bool tileset_from_tsx(const std::string& text, TiledTileset& tileset, std::string& error) {
    pugi::xml_document xml;
    return parse_xml(text, xml, "tileset", error) &&
           read_tileset_element(xml.document_element(), tileset, error);
}

bool tileset_from_tsj(const std::string& text, TiledTileset& tileset, std::string& error) {
    nlohmann::json j;
    std::vector<GidList> lists;
    return parse_json_with_gid_lists(text, j, lists, error) &&
           read_tileset_object(j, tileset, error);
}

}  // namespace

bool read_tileset_element(pugi::xml_node node, TiledTileset& t, std::string& error) {
    t.name = node.attribute("name").value();
    pugi::xml_node image = node.child("image");
    t.image = image.attribute("source").value();
    read_tile_facts(node, t.facts);
    return xml_required_number(node, "tilewidth", t.tile_width, error) &&
           xml_required_number(node, "tileheight", t.tile_height, error) &&
           xml_number(node, "tilecount", t.tile_count, error) &&
           xml_number(node, "columns", t.columns, error) &&
           xml_number(node, "margin", t.margin, error) &&
           xml_number(node, "spacing", t.spacing, error) &&
           xml_number(image, "width", t.image_width, error) &&
           xml_number(image, "height", t.image_height, error);
}

bool read_tileset_object(const nlohmann::json& j, TiledTileset& t, std::string& error) {
    if (!j.is_object()) return fail(error, "a tileset is not an object");
    if (!json_text(j, "a tileset", "name", t.name, error)) return false;
    const std::string what = "tileset " + quoted_excerpt(t.name);
    read_tile_facts(j, t.facts);
    return json_number(j, what, "tilewidth", t.tile_width, error, true) &&
           json_number(j, what, "tileheight", t.tile_height, error, true) &&
           json_number(j, what, "tilecount", t.tile_count, error) &&
           json_number(j, what, "columns", t.columns, error) &&
           json_number(j, what, "margin", t.margin, error) &&
           json_number(j, what, "spacing", t.spacing, error) &&
           json_text(j, what, "image", t.image, error) &&
           json_number(j, what, "imagewidth", t.image_width, error) &&
           json_number(j, what, "imageheight", t.image_height, error);
}

bool read_tileset_file(const std::string& base_dir, const std::string& source,
                       TiledTileset& tileset, std::string& error) {
    const std::string name = "tileset file " + quoted_excerpt(source);
    const bool tsx = ends_with(source, ".tsx");
    if (!tsx && !ends_with(source, ".json") && !ends_with(source, ".tsj"))
        return fail(error, name + " is neither .tsx nor .json nor .tsj");
    const std::string path =
        source.front() == '/' || base_dir.empty() ? source : base_dir + "/" + source;
    std::string text, reason;
    if (!read_tileset_text(path, text, reason)) return fail(error, name + ": " + reason);
    const int64_t firstgid = tileset.firstgid;
    const bool ok =
        tsx ? tileset_from_tsx(text, tileset, reason) : tileset_from_tsj(text, tileset, reason);
    tileset.firstgid = firstgid;
    tileset.image_dir = folder_of(path);
    return ok || fail(error, name + ": " + reason);
}
