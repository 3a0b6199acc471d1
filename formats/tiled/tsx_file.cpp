/*
 * Writes and reads tile-sheet tilesets as .tsx files carrying terrain (wang) sets that may mix
 * tile sizes. sheet_tsx_text writes the file for one size. The main file, of the first set's size,
 * lists the other sizes in a property, and when sizes are mixed each wang set records its index in
 * the whole list as a "place" property. read_tsx_terrains reads the main file, then each companion
 * file named by other_size_tsx for a listed size. It merges their sets back into place order
 * before checking them.
 */
#include "formats/tiled/tsx_file.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <set>

#include "base/one_line.h"
#include "base/path_name.h"
#include "base/refusal.h"
#include "base/whole_file.h"
#include "formats/tiled/document.h"
#include "formats/tiled/tileset_reader.h"
#include "formats/tiled/tmx_objects.h"
#include "formats/tiled/wang_sets.h"
#include "formats/tiled/xml_fields.h"
#include "map/tile_sheet.h"

namespace {

// 64 MiB; a larger file is refused before parsing.
constexpr long long kLargestTsx = 64 << 20;
constexpr int kDefaultTileSize = 16;
constexpr const char* kOtherSizes = "other tile sizes";
constexpr const char* kPlace = "place";
// Sorts after every real place, so sets without one come last.
constexpr int kNoPlace = std::numeric_limits<int>::max();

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
    // A file read only in part counts as a failure.
    case WholeFileFault::none: return got.complete || fail(error, "cannot be read");
    case WholeFileFault::cannot_open: return fail(error, std::strerror(got.open_error));
    case WholeFileFault::not_regular: return fail(error, "not a regular file");
    case WholeFileFault::too_big: return fail(error, "too big for a tileset");
    }
    return false;
}

// The value of `node`'s property `name`, or null.
const char* property_value(pugi::xml_node node, const char* name) {
    for (pugi::xml_node list : node.children("properties"))
        for (pugi::xml_node p : list.children("property"))
            if (std::strcmp(p.attribute("name").value(), name) == 0) return p.attribute("value").value();
    return nullptr;
}

// Digits only, at most `most`.
bool small_whole(const std::string& text, int most, int& v) {
    // At most nine digits keeps std::stoi below INT_MAX, so "999999999" converts while
    // "1000000000" is refused before conversion. `v` is set even when it is over `most`.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    v = std::stoi(text);
    return v <= most;
}

// One .tsx: its tile size, its sets with their places, and the other sizes it lists.
struct TsxSets {
    int tile_size = 0;
    TerrainSets sets;
    std::vector<int> places;  // kNoPlace for a set without one
    std::vector<int> other_sizes;
};

bool read_other_sizes(pugi::xml_node tileset, TsxSets& got, std::string& error) {
    const char* listed = property_value(tileset, kOtherSizes);
    if (!listed) return true;
    const std::string text = listed;
    // The set starts with the file's own tile size, so listing that size, or any size twice, is
    // refused. E.g. tile size 16 with "8,32" gives {8, 32}, but "16" or "8,8" fails.
    std::set<int> seen = {got.tile_size};
    for (std::size_t start = 0;;) {
        const std::size_t comma = text.find(',', start);
        int size;
        // An empty piece, as in "8,,32" or after a trailing comma, fails small_whole; the last
        // piece runs to the end of the text.
        if (!small_whole(text.substr(start, comma == std::string::npos ? comma : comma - start), kSheetHeight,
                         size) || size < 1 || !seen.insert(size).second)
            return fail(error, std::string("its property \"") + kOtherSizes + "\" is " + quoted_excerpt(text) +
                                   ", not other tile sizes of 1..256 between commas");
        got.other_sizes.push_back(size);
        if (comma == std::string::npos) return true;
        start = comma + 1;
    }
}

bool read_one_tsx(const std::string& path, TsxSets& got, std::string& error) {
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
    // Without a columns count it is worked out from the image width, or from the sheet width when
    // there is no image width; e.g. a 128-pixel-wide image of 16-pixel tiles gives 8.
    if (columns < 1) columns = t.image_width > 0 ? t.image_width / t.tile_width : kSheetWidth / t.tile_width;
    if (columns < 1 || columns > kSheetWidth) return fail(error, "it has " + std::to_string(columns) + " columns");
    got.tile_size = int(t.tile_width);
    const pugi::xml_node root = xml.document_element();
    if (!read_wang_sets(root, {got.tile_size, int(columns)}, got.sets, error) || !read_other_sizes(root, got, error))
        return false;
    // read_wang_sets makes one set of each <wangset>, in their order.
    for (pugi::xml_node set : root.child("wangsets").children("wangset")) {
        // A set with no place gets kNoPlace, and a given place must be digits below kNoPlace, so
        // the i-th <wangset>'s place stays paired with got.sets[i].
        const char* place = property_value(set, kPlace);
        int at = kNoPlace;
        if (place && !small_whole(place, kNoPlace - 1, at))
            return fail(error, "wang set " + quoted_excerpt(set.attribute("name").value()) + " has the place " +
                                   quoted_excerpt(place) + ", not a whole number");
        got.places.push_back(at);
    }
    return true;
}

}  // namespace

// Sizes come back ascending and without duplicates, leaving out the first set's size, which is the
// main file's; no sets gives an empty list.
std::vector<int> other_tile_sizes(const TerrainSets& sets) {
    std::set<int> sizes;
    for (const TerrainSet& s : sets) sizes.insert(s.tile_size);
    sizes.erase(tsx_tile_size(sets));
    return {sizes.begin(), sizes.end()};
}

// The path without its extension, then "-32.tsx" for a tile size of 32.
std::string other_size_tsx(const std::string& tsx, int tile_size) {
    return without_extension(tsx) + "-" + std::to_string(tile_size) + ".tsx";
}

// The first set decides the main file's tile size; with no sets it is kDefaultTileSize.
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
    // The whole sheet image is described for this tile size; its tile count and columns follow
    // from the sheet's size and tile_size.
    root.append_attribute("tilecount") = tiles_in_sheet(tile_size);
    root.append_attribute("columns") = kSheetWidth / tile_size;
    pugi::xml_node img = root.append_child("image");
    img.append_attribute("source") = image.c_str();
    img.append_attribute("width") = kSheetWidth;
    img.append_attribute("height") = kSheetHeight;
    write_wang_sets(root, sets, tile_size);
    const std::vector<int> others = other_tile_sizes(sets);
    // Places and the size list are written only when sizes are mixed; with a single size, the file
    // order is already the set order.
    if (!others.empty()) {
        // Only the main-size file lists the other sizes, and read_tsx_terrains follows that list
        // to find the rest.
        if (tile_size == tsx_tile_size(sets)) {
            std::string listed;
            for (int size : others) listed += (listed.empty() ? "" : ",") + std::to_string(size);
            // Where Tiled keeps a tileset's properties: before its image.
            pugi::xml_node list = root.insert_child_before("properties", img);
            pugi::xml_node p = list.append_child("property");
            p.append_attribute("name") = kOtherSizes;
            p.append_attribute("value") = listed.c_str();
        }
        // The <wangset> elements are walked alongside the sets of this tile size, in order, and
        // each gets its index in `sets` as its place. E.g. sets of sizes 16, 32, 16 give places 0
        // and 2 in the 16 file and 1 in the 32 file.
        pugi::xml_node set = root.child("wangsets").child("wangset");
        for (std::size_t i = 0; i < sets.size(); ++i)
            if (sets[i].tile_size == tile_size) {
                add_tmx_properties(set, {{kPlace, PropertyType::Int, std::to_string(i)}});
                set = set.next_sibling("wangset");
            }
    }
    std::string out;
    StringWriter writer(out);
    xml.save(writer, " ", pugi::format_indent, pugi::encoding_utf8);
    return out;
}

bool read_tsx_terrains(const std::string& path, TerrainSets& out, std::string& error,
                       std::vector<std::string>* files) {
    TsxSets base;
    if (!read_one_tsx(path, base, error)) return false;
    std::vector<TsxSets> all(1, std::move(base));
    for (int size : all.front().other_sizes) {
        const std::string other = other_size_tsx(path, size), name = one_line(file_name_of(other));
        // Each companion path is recorded before it is read, so the caller also learns of a file
        // that fails.
        if (files) files->push_back(other);
        TsxSets more;
        if (!read_one_tsx(other, more, error))
            return fail(error, "its tileset of tile size " + std::to_string(size) + ", " + name + ": " + error);
        // A companion must hold tiles of the size its name gives.
        if (more.tile_size != size)
            return fail(error, "its tileset of tile size " + std::to_string(size) + ", " + name + ", has tiles of " +
                                   std::to_string(more.tile_size));
        all.push_back(std::move(more));
    }
    std::vector<std::pair<int, TerrainSet>> placed;
    for (TsxSets& file : all)
        for (std::size_t i = 0; i < file.sets.size(); ++i) placed.push_back({file.places[i], std::move(file.sets[i])});
    // Sorting by place restores the written order across files: places 0 and 2 from the main file
    // and 1 from the 32 file give 0, 1, 2. Being stable, the sort keeps sets without a place in
    // file order at the end.
    std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    TerrainSets sets;
    for (auto& p : placed) sets.push_back(std::move(p.second));
    std::string reason;
    // `out` changes only when the merged sets pass terrain_sets_valid.
    if (!terrain_sets_valid(sets, reason)) return fail(error, reason);
    out = std::move(sets);
    return true;
}
