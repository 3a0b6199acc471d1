/*
 * Reads Tiled tilesets into TiledTileset, from a TMX/TSX element, a JSON object, or an external
 * .tsx, .json or .tsj file. TilesetFiles resolves a source against its base folder and loads it
 * through its loader, by default a capped whole-file read. It parses by extension and caches each
 * source's outcome, error included, so a source named again is not read twice. Echo decides
 * whether messages may quote the file's content; a source that starts at the root or climbs with
 * ".." is never quoted.
 */
#include "formats/tiled/tileset_reader.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "base/one_line.h"
#include "base/path_name.h"
#include "base/refusal.h"
#include "base/sizes.h"
#include "base/whole_file.h"
#include "formats/tiled/json_fields.h"
#include "formats/tiled/json_gid_lists.h"
#include "formats/tiled/tile_facts_reader.h"
#include "formats/tiled/wang_sets.h"
#include "formats/tiled/xml_fields.h"

namespace {

// 64 MiB.
constexpr long long kLargest = 64 << 20;  // far beyond any real tileset

bool ends_with(const std::string& s, const char* tail) {
    const size_t n = std::strlen(tail);
    // The suffix test is case-sensitive: ".TSX" does not count.
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// A name that cannot be looked up gives the system's reason; one that opens badly "cannot be
// read".
std::string open_refusal(const std::string& path) {
    struct stat st;
    // A name that stat cannot find gives the system's text for errno.
    if (::stat(path.c_str(), &st) != 0) return std::strerror(errno);
    if (!S_ISREG(st.st_mode)) return "not a regular file";
    if (st.st_size > kLargest) return "too big for a tileset";
    return "cannot be read";
}

// A regular file only: a directory or a pipe would not read, or would block.
bool read_tileset_text(const std::string& path, std::string& text, std::string& reason) {
    const WholeFile got = read_whole_file(path, kLargest, text);
    switch (got.fault) {
    // A read with no fault that still did not complete is refused.
    case WholeFileFault::none: return got.complete || fail(reason, "cannot be read");
    case WholeFileFault::cannot_open: return fail(reason, open_refusal(path));
    case WholeFileFault::not_regular: return fail(reason, "not a regular file");
    case WholeFileFault::too_big: return fail(reason, "too big for a tileset");
    }
    return false;
}

bool tileset_from_tsx(const std::string& text, Echo echo, TiledTileset& tileset,
                      std::string& error) {
    pugi::xml_document xml;
    // With Echo::none, the parser's message is replaced by one that quotes nothing from the file.
    if (!parse_xml(text, xml, "tileset", error)) {
        if (echo == Echo::none && xml.document_element()) error = "the root element is not <tileset>";
        return false;
    }
    return read_tileset_element(xml.document_element(), tileset, error, echo);
}

bool tileset_from_tsj(const std::string& text, Echo echo, TiledTileset& tileset,
                      std::string& error) {
    nlohmann::json j;
    std::vector<GidList> lists;
    return parse_json_with_gid_lists(text, j, lists, error, echo == Echo::content) &&
           read_tileset_object(j, tileset, error, echo);
}

// A source that climbs out of the map's folder, or starts at the root, may name any file:
// what it holds is never quoted.
Echo echo_of(const std::string& source) {
    // An absolute name is never echoed.
    if (source.front() == '/') return Echo::none;
    // Walks the name's slash-separated segments: "tiles/../a.tsx" has a ".." segment and is not
    // echoed, while "a..b/x.tsx" is. The walk ends when start passes the end.
    for (size_t start = 0; start <= source.size();) {
        const size_t end = std::min(source.find('/', start), source.size());
        if (source.compare(start, end - start, "..") == 0) return Echo::none;
        start = end + 1;
    }
    return Echo::content;
}

bool number_field(pugi::xml_node node, const char* name, int64_t& value, bool required,
                  Echo echo, std::string& error) {
    // A missing optional attribute passes. With Echo::none, a present but malformed one gets a
    // message that names the attribute and no content.
    if (required ? xml_required_number(node, name, value, error) : xml_number(node, name, value, error))
        return true;
    if (echo == Echo::none && node.attribute(name))
        error = xml_element(node) + " attribute " + name + " is not a whole number";
    return false;
}

// The wang sets as the tileset numbers its tiles: a layout of the sheet's columns leaves the
// ids as they are. A set that cannot be held is no reason to refuse the tileset: a plain import
// leaves terrains behind, and a project import says what it did not take.
template <class Node>
void take_wang_sets(const Node& node, TiledTileset& t) {
    // Wang sets are read only for square tiles from 1 to kSheetHeight; otherwise the tileset has
    // no terrains.
    if (t.tile_width < 1 || t.tile_width != t.tile_height || t.tile_width > kSheetHeight) return;
    const int ts = int(t.tile_width);
    // On failure, the terrains are cleared, wang_refusal carries the reason, and the tileset still
    // loads.
    if (!read_wang_sets(node, WangTileset{ts, kSheetWidth / ts}, t.terrains, t.wang_refusal))
        t.terrains.clear();
}

}  // namespace

bool read_tileset_element(pugi::xml_node node, TiledTileset& t, std::string& error, Echo echo) {
    t.name = node.attribute("name").value();
    pugi::xml_node image = node.child("image");
    t.image = image.attribute("source").value();
    read_tile_facts(node, t.facts);
    // The chain stops at the first bad field. take_wang_sets runs only after every number is read,
    // and the comma makes it yield true.
    return number_field(node, "tilewidth", t.tile_width, true, echo, error) &&
           number_field(node, "tileheight", t.tile_height, true, echo, error) &&
           number_field(node, "tilecount", t.tile_count, false, echo, error) &&
           number_field(node, "columns", t.columns, false, echo, error) &&
           number_field(node, "margin", t.margin, false, echo, error) &&
           number_field(node, "spacing", t.spacing, false, echo, error) &&
           number_field(image, "width", t.image_width, false, echo, error) &&
           number_field(image, "height", t.image_height, false, echo, error) &&
           (take_wang_sets(node, t), true);
}

bool read_tileset_object(const nlohmann::json& j, TiledTileset& t, std::string& error, Echo echo) {
    if (!j.is_object()) return fail(error, "a tileset is not an object");
    if (!json_text(j, "a tileset", "name", t.name, error)) return false;
    // The name is quoted in messages only when content may be echoed.
    const std::string what = echo == Echo::content ? "tileset " + quoted_excerpt(t.name) : "the tileset";
    read_tile_facts(j, t.facts);
    return json_number(j, what, "tilewidth", t.tile_width, error, true) &&
           json_number(j, what, "tileheight", t.tile_height, error, true) &&
           json_number(j, what, "tilecount", t.tile_count, error) &&
           json_number(j, what, "columns", t.columns, error) &&
           json_number(j, what, "margin", t.margin, error) &&
           json_number(j, what, "spacing", t.spacing, error) &&
           json_text(j, what, "image", t.image, error) &&
           json_number(j, what, "imagewidth", t.image_width, error) &&
           json_number(j, what, "imageheight", t.image_height, error) &&
           (take_wang_sets(j, t), true);
}

TilesetFiles::TilesetFiles(const std::string& base_dir, size_t most_tilesets)
    : base_dir_(base_dir), most_tilesets_(most_tilesets), load_([this](const std::string& source, std::string& text, std::string& reason) {
          // The default loader reads the file at the resolved path.
          return read_tileset_text(resolved(source), text, reason);
      }) {}

std::string TilesetFiles::resolved(const std::string& source) const {
    // Base "maps" and "ts/a.tsx" give "maps/ts/a.tsx"; an absolute name, or no base folder, is
    // kept as given.
    return source.front() == '/' || base_dir_.empty() ? source : base_dir_ + "/" + source;
}

TilesetFiles::TilesetFiles(Loader load) : load_(std::move(load)) {}

bool TilesetFiles::read(const std::string& source, TiledTileset& tileset, std::string& error) {
    // firstgid is kept because the cached copy overwrites the whole tileset below.
    const int64_t firstgid = tileset.firstgid;
    // The cache is keyed by the source text as written, so "a.tsx" and "./a.tsx" are read
    // separately.
    auto [it, first_time] = read_.try_emplace(source);
    Outcome& got = it->second;
    if (first_time) {
        const std::string name = "tileset file " + quoted_excerpt(source);
        const bool tsx = ends_with(source, ".tsx");
        std::string text, reason;
        if (!tsx && !ends_with(source, ".json") && !ends_with(source, ".tsj"))
            got.error = name + " is neither .tsx nor .json nor .tsj";
        else if (!load_(source, text, reason))
            got.error = name + ": " + reason;
        else if (!(tsx ? tileset_from_tsx(text, echo_of(source), got.tileset, reason)
                       : tileset_from_tsj(text, echo_of(source), got.tileset, reason)))
            got.error = name + ": " + reason;
        else
            got.ok = true;
        // The label is set on every first read of an unechoed source, including a failed one.
        if (echo_of(source) == Echo::none) got.tileset.label = name;
    }
    // A source that failed once fails the same way on each later read.
    if (!got.ok) return fail(error, got.error);
    tileset = got.tileset;
    tileset.firstgid = firstgid;
    tileset.file = resolved(source);
    // image_dir is the tileset file's own folder, so its image resolves from there rather than
    // from the map's folder.
    tileset.image_dir = folder_of(tileset.file);
    return true;
}
