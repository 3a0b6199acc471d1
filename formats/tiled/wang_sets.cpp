/*
 * Reads Tiled corner wang sets from a TSX <tileset> element or a JSON tileset object into terrain
 * sets, and writes them back in either form. Both readers check the layout first, then feed a
 * Builder in a fixed order: every tile probability, then for each set its start, its colours and
 * its wang tiles. Builder::finish sorts each set's tiles, validates all sets and only then
 * replaces the caller's sets. On reading, tile ids become sheet indices through the tileset's
 * columns; the writers put sheet indices out unchanged.
 */
#include "formats/tiled/wang_sets.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "base/one_line.h"
#include "base/refusal.h"
#include "map/tile_sheet.h"

namespace {

using nlohmann::json;

// The count of values in a wangid. Corners take the odd positions; the even positions are edges,
// which must stay 0 here.
constexpr int kWangValues = 8;
// Indexed by corner number, it gives that corner's wangid position. For corners {1,2,3,4},
// wangid_of yields 0,2,0,3,0,4,0,1.
constexpr int kCornerPositions[kCorners] = {7, 1, 3, 5};  // top-left, top-right, bottom-right, bottom-left
// Ids at or above this have no sheet index. JSON whole numbers must stay below it, and larger
// unsigned wangid values are clamped to it.
constexpr int64_t kLargestId = int64_t(1) << 30;

// Spreads four corner colours over an eight-value wangid and leaves every edge position 0.
std::array<int, kWangValues> wangid_of(const Corners& corners) {
    std::array<int, kWangValues> v{};
    for (int c = 0; c < kCorners; ++c) v[std::size_t(kCornerPositions[c])] = corners[std::size_t(c)];
    return v;
}

// A whole number, all of the text.
bool whole(const char* text, int64_t& v) {
    // An empty text would otherwise parse as 0 with nothing left over.
    if (!*text) return false;
    // errno is cleared first so that only an overflow from this call (ERANGE) counts. strtoll
    // still takes leading white space and a sign, so " -3" is read as -3.
    errno = 0;
    char* end;
    const long long n = std::strtoll(text, &end, 10);
    // Anything left after the digits refuses the text, so "12x" fails at 'x'.
    if (*end || errno) return false;
    v = n;
    return true;
}

// A float that must use all of the text. isfinite refuses "inf", "nan" and a value too large for
// float, such as "1e40", which strtof returns as infinity.
bool decimal(const char* text, float& v) {
    if (!*text) return false;
    char* end;
    v = std::strtof(text, &end);
    return !*end && std::isfinite(v);
}

// The sheet index of a tileset's tile id; -1 when it has no place on the sheet.
int32_t sheet_index(int64_t id, const WangTileset& layout) {
    // Guards the division below and the id range. Id -1, used for "missing", always comes out as
    // -1 here.
    if (id < 0 || id >= kLargestId || layout.columns < 1 || layout.tile_size < 1) return -1;
    // The tileset's grid position. With 10 columns, id 23 is column 3, row 2.
    const int64_t col = id % layout.columns, row = id / layout.columns;
    // The sheet's own grid at this tile size. A tileset narrower than the sheet is thereby
    // remapped: id 23 above becomes 2 * across + 3.
    const int64_t across = kSheetWidth / layout.tile_size, down = kSheetHeight / layout.tile_size;
    // A tile beyond the sheet's columns or rows has no index and gives -1.
    if (col >= across || row >= down) return -1;
    return int32_t(row * across + col);
}

// What the two forms share, read into one set at a time.
class Builder {
public:
    // Both references must outlive the builder. Failures write their one line into `error`.
    Builder(const WangTileset& layout, std::string& error) : layout_(layout), error_(error) {}

    // Opens a set that the following color and wang_tile calls add to. `where_` names it in their
    // messages. A tile of -1 means the set shows no tile.
    bool start_set(const std::string& name, const std::string& type, int64_t tile) {
        where_ = "wang set " + quoted_excerpt(name);
        if (type != "corner")
            return fail(error_, where_ + " is of type " + quoted_excerpt(type) +
                                    "; only corner sets are terrains here");
        // The cap is checked before the set is added, so at most kMaxTerrainSets sets are built.
        if (sets_.size() == kMaxTerrainSets)
            return fail(error_, "more than " + std::to_string(kMaxTerrainSets) + " wang sets");
        TerrainSet set;
        set.name = name;
        set.tile_size = layout_.tile_size;
        if (!tile_of(tile, set.tile, where_)) return false;
        sets_.push_back(std::move(set));
        return true;
    }

    // Adds a colour to the latest set, so start_set must have been called. Colours are numbered
    // from 1 in the order they arrive, which wangid values refer to.
    bool color(const std::string& name, const std::string& color, int64_t tile, float probability) {
        TerrainSet& set = sets_.back();
        if (set.terrains.size() == kMaxTerrains)
            return fail(error_, where_ + " has more than " + std::to_string(kMaxTerrains) + " colours");
        Terrain t;
        t.name = name;
        t.color = color;
        t.probability = probability;
        const std::string what = where_ + " colour " + quoted_excerpt(name);
        // The colour text must pass terrain_color_valid; the message asks for the #rrggbb form.
        if (!terrain_color_valid(color))
            return fail(error_, what + " has the colour " + quoted_excerpt(color) + ", not #rrggbb");
        if (!tile_of(tile, t.tile, what)) return false;
        set.terrains.push_back(t);
        return true;
    }

    // Adds one tile of the latest set. Every wangid value must lie in 0..colours, where 0 is no
    // colour, and every even (edge) position must be 0. Each value is checked before any is
    // stored.
    bool wang_tile(int64_t id, const int64_t (&wangid)[kWangValues]) {
        TerrainSet& set = sets_.back();
        const std::string what = where_ + " tile " + std::to_string(id);
        TerrainTile t;
        t.tile = sheet_index(id, layout_);
        if (t.tile < 0) return fail(error_, what + " is past the sheet");
        for (int i = 0; i < kWangValues; ++i) {
            const int64_t v = wangid[i];
            if (v < 0 || v > int64_t(set.terrains.size()))
                return fail(error_, what + " has the wangid value " + std::to_string(v) + ", of " +
                                        std::to_string(set.terrains.size()) + " colours");
            if (i % 2 == 0 && v != 0)
                return fail(error_, what + " has an edge in its wangid; only corners make terrains");
        }
        // The values fit uint8_t because each is at most the colour count checked above.
        for (int c = 0; c < kCorners; ++c) t.corners[std::size_t(c)] = uint8_t(wangid[kCornerPositions[c]]);
        // Probabilities come from earlier probability calls. A tile with no recorded probability
        // keeps TerrainTile's default.
        const auto p = probabilities_.find(t.tile);
        if (p != probabilities_.end()) t.probability = p->second;
        set.tiles.push_back(t);
        return true;
    }

    // Records a tile's probability by sheet index for wang_tile to pick up, so it must be called
    // before the wang tiles. A later call for the same tile overwrites.
    bool probability(int64_t id, float p) {
        const int32_t tile = sheet_index(id, layout_);
        // Ids off the sheet, including a missing id read as -1, are skipped rather than refused.
        if (tile < 0) return true;  // a tile of no set may lie anywhere
        probabilities_[tile] = p;
        return true;
    }

    // The stable sort keeps duplicates in the order they were read. Validation runs on all sets at
    // once, and `out` is untouched when it fails.
    bool finish(TerrainSets& out) {
        for (TerrainSet& set : sets_)  // in the order of their ids, as Tiled writes them
            std::stable_sort(set.tiles.begin(), set.tiles.end(),
                             [](const TerrainTile& a, const TerrainTile& b) { return a.tile < b.tile; });
        std::string reason;
        if (!terrain_sets_valid(sets_, reason)) return fail(error_, reason);
        out = std::move(sets_);
        return true;
    }

private:
    // Id -1 stands for "no tile" and is kept as -1. Any other id must map onto the sheet, or the
    // caller's `what` is named in the error.
    bool tile_of(int64_t id, int32_t& tile, const std::string& what) {
        if (id == -1) return tile = -1, true;
        tile = sheet_index(id, layout_);
        return tile >= 0 || fail(error_, what + " shows tile " + std::to_string(id) + ", past the sheet");
    }

    const WangTileset& layout_;
    std::string& error_;
    std::string where_;
    TerrainSets sets_;
    // Tile probabilities by sheet index, filled by probability() before the sets are read.
    std::map<int32_t, float> probabilities_;
};

// The tile size must lie in 1..kSheetHeight and there must be at least one column, so sheet_index
// never divides by zero.
bool layout_ok(const WangTileset& layout, std::string& error) {
    if (layout.tile_size < 1 || layout.tile_size > kSheetHeight)
        return fail(error, "the tileset's tile size " + std::to_string(layout.tile_size) + " has no terrains here");
    if (layout.columns < 1) return fail(error, "the tileset has no columns");
    return true;
}

// ---- TSX ----

bool xml_int(pugi::xml_node node, const char* name, int64_t& v, int64_t fallback, const std::string& what,
             std::string& error) {
    // A missing attribute takes `fallback`, while a present one must be a whole number in full.
    // For example, id="7a" fails.
    const pugi::xml_attribute a = node.attribute(name);
    if (!a) return v = fallback, true;
    return whole(a.value(), v) ||
           fail(error, what + " has " + name + "=" + quoted_excerpt(a.value()) + ", not a whole number");
}

bool xml_probability(pugi::xml_node node, float& p, const std::string& what, std::string& error) {
    const pugi::xml_attribute a = node.attribute("probability");
    // A tile or colour without a probability weighs 1, the value write_wang_sets leaves out for
    // tiles.
    if (!a) return p = 1, true;
    return (decimal(a.value(), p) && p >= 0 && p <= kMaxTerrainProbability) ||
           fail(error, what + " has the probability " + quoted_excerpt(a.value()));
}

// Splits on commas and needs exactly eight whole numbers. The ninth value fails before it is
// stored, so `out` never overflows. An empty part, as in "0,1,,1" or a trailing comma, fails in
// whole.
bool wangid_values(const std::string& text, int64_t (&out)[kWangValues], const std::string& what,
                   std::string& error) {
    std::size_t start = 0;
    int n = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        const std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        int64_t v;
        if (n == kWangValues || !whole(part.c_str(), v))
            return fail(error, what + " has the wangid " + quoted_excerpt(text) + ", not eight numbers");
        out[n++] = v;
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    // Fewer than eight values, such as "0,1,0,1", end the loop and fail here.
    return n == kWangValues ||
           fail(error, what + " has the wangid " + quoted_excerpt(text) + ", not eight numbers");
}

// ---- JSON ----

bool json_int(const json& j, const char* key, int64_t& v, int64_t fallback, const std::string& what,
              std::string& error) {
    // A missing key takes `fallback`, while a present one must be a whole number.
    const auto it = j.find(key);
    if (it == j.end()) return v = fallback, true;
    if (it->is_number_integer()) return v = it->get<int64_t>(), true;
    if (it->is_number_unsigned() && it->get<uint64_t>() < uint64_t(kLargestId)) return v = it->get<int64_t>(), true;
    return fail(error, what + " has a field " + quoted_excerpt(key) + " that is not a whole number");
}

bool json_string(const json& j, const char* key, std::string& v, const std::string& what,
                 std::string& error) {
    const auto it = j.find(key);
    // A missing key gives an empty text, which start_set then refuses as a type.
    if (it == j.end()) return v.clear(), true;
    if (it->is_string()) return v = it->get<std::string>(), true;
    return fail(error, what + " has a field " + quoted_excerpt(key) + " that is not text");
}

// Any finite JSON number within 0..kMaxTerrainProbability is accepted and narrowed to float. A
// missing probability means 1.
bool json_probability(const json& j, float& p, const std::string& what, std::string& error) {
    const auto it = j.find("probability");
    if (it == j.end()) return p = 1, true;
    if (it->is_number()) {
        const double d = it->get<double>();
        if (std::isfinite(d) && d >= 0 && d <= kMaxTerrainProbability) return p = float(d), true;
    }
    return fail(error, what + " has a probability out of 0..1000000");
}

// A missing key sets `items` to null and succeeds. A present key must hold an array.
bool json_list(const json& j, const char* key, const json*& items, const std::string& what,
               std::string& error) {
    const auto it = j.find(key);
    items = it == j.end() ? nullptr : &*it;
    return !items || items->is_array() ||
           fail(error, what + " has a field " + quoted_excerpt(key) + " that is not a list");
}

}  // namespace

// Tries 1 to 9 significant digits and stops at the first that strtof reads back as the same float.
// Nine digits suffice for any finite float. For example, 0.5 gives "0.5" and 1 gives "1".
std::string probability_text(float p) {
    char text[32];
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, double(p));
        if (std::strtof(text, nullptr) == p) break;
    }
    return text;
}

bool read_wang_sets(pugi::xml_node tileset, const WangTileset& layout, TerrainSets& out,
                    std::string& error) {
    // A tileset without <wangsets> has no terrains. `out` is cleared without the layout being
    // checked.
    pugi::xml_node wangsets = tileset.child("wangsets");
    if (!wangsets) return out.clear(), true;
    if (!layout_ok(layout, error)) return false;
    Builder b(layout, error);
    // All <tile> probabilities are read before any set, because wang_tile looks them up as it adds
    // tiles.
    for (pugi::xml_node tile : tileset.children("tile")) {
        int64_t id;
        float p;
        const std::string what = "<tile>";
        if (!xml_int(tile, "id", id, -1, what, error) || !xml_probability(tile, p, what + " " + std::to_string(id), error) ||
            !b.probability(id, p))
            return false;
    }
    // A missing name or type attribute reads as empty text. An empty type is refused by start_set
    // as not "corner".
    for (pugi::xml_node set : wangsets.children("wangset")) {
        int64_t tile;
        const std::string name = set.attribute("name").value();
        const std::string what = "wang set " + quoted_excerpt(name);
        if (!xml_int(set, "tile", tile, -1, what, error) ||
            !b.start_set(name, set.attribute("type").value(), tile))
            return false;
        for (pugi::xml_node c : set.children("wangcolor")) {
            const std::string cname = c.attribute("name").value();
            const std::string cwhat = what + " colour " + quoted_excerpt(cname);
            float p;
            if (!xml_int(c, "tile", tile, -1, cwhat, error) || !xml_probability(c, p, cwhat, error) ||
                !b.color(cname, c.attribute("color").value(), tile, p))
                return false;
        }
        // A <wangtile> without tileid reads as -1, and wang_tile then refuses it as past the
        // sheet.
        for (pugi::xml_node t : set.children("wangtile")) {
            int64_t id, wangid[kWangValues];
            if (!xml_int(t, "tileid", id, -1, what + " <wangtile>", error) ||
                !wangid_values(t.attribute("wangid").value(), wangid, what + " tile " + std::to_string(id), error) ||
                !b.wang_tile(id, wangid))
                return false;
        }
    }
    return b.finish(out);
}

bool read_wang_sets(const json& tileset, const WangTileset& layout, TerrainSets& out,
                    std::string& error) {
    const json *sets, *tiles;
    // The same order as the TSX reader: the types of the lists, then the layout, then
    // probabilities, then each set's colours and tiles.
    if (!tileset.is_object()) return fail(error, "a tileset is not an object");
    if (!json_list(tileset, "wangsets", sets, "the tileset", error) ||
        !json_list(tileset, "tiles", tiles, "the tileset", error))
        return false;
    // A missing or empty "wangsets" clears `out` and skips the layout check.
    if (!sets || sets->empty()) return out.clear(), true;
    if (!layout_ok(layout, error)) return false;
    Builder b(layout, error);
    if (tiles)
        for (const json& t : *tiles) {
            int64_t id;
            float p;
            if (!t.is_object()) return fail(error, "a tile of the tileset is not an object");
            if (!json_int(t, "id", id, -1, "a tile", error) ||
                !json_probability(t, p, "tile " + std::to_string(id), error) || !b.probability(id, p))
                return false;
        }
    for (const json& set : *sets) {
        if (!set.is_object()) return fail(error, "a wang set is not an object");
        std::string name, type;
        int64_t tile;
        const json *colors, *wangtiles;
        if (!json_string(set, "name", name, "a wang set", error)) return false;
        const std::string what = "wang set " + quoted_excerpt(name);
        if (!json_string(set, "type", type, what, error) || !json_int(set, "tile", tile, -1, what, error) ||
            !json_list(set, "colors", colors, what, error) ||
            !json_list(set, "wangtiles", wangtiles, what, error) || !b.start_set(name, type, tile))
            return false;
        if (colors)
            for (const json& c : *colors) {
                if (!c.is_object()) return fail(error, what + " has a colour that is not an object");
                std::string cname, color;
                float p;
                if (!json_string(c, "name", cname, what + " colour", error)) return false;
                const std::string cwhat = what + " colour " + quoted_excerpt(cname);
                if (!json_string(c, "color", color, cwhat, error) ||
                    !json_int(c, "tile", tile, -1, cwhat, error) || !json_probability(c, p, cwhat, error) ||
                    !b.color(cname, color, tile, p))
                    return false;
            }
        if (wangtiles)
            for (const json& t : *wangtiles) {
                if (!t.is_object()) return fail(error, what + " has a tile that is not an object");
                int64_t id, wangid[kWangValues];
                if (!json_int(t, "tileid", id, -1, what + " tile", error)) return false;
                const std::string twhat = what + " tile " + std::to_string(id);
                const auto w = t.find("wangid");
                // The wangid must be an array of exactly eight values. Unlike the TSX form, it is
                // not text.
                if (w == t.end() || !w->is_array() || w->size() != std::size_t(kWangValues))
                    return fail(error, twhat + " has a wangid that is not eight numbers");
                for (int i = 0; i < kWangValues; ++i) {
                    const json& v = (*w)[std::size_t(i)];
                    if (!v.is_number_integer() && !v.is_number_unsigned())
                        return fail(error, twhat + " has a wangid that is not eight numbers");
                    // An unsigned value above kLargestId is clamped rather than converted, so it
                    // stays positive when read as int64_t.
                    wangid[i] = v.is_number_unsigned() && v.get<uint64_t>() > uint64_t(kLargestId)
                                    ? kLargestId : v.get<int64_t>();
                }
                if (!b.wang_tile(id, wangid)) return false;
            }
    }
    return b.finish(out);
}

// Writes only the sets at `tile_size`. Tile ids are sheet indices, which match the tileset's ids
// only because its columns are the sheet's.
void write_wang_sets(pugi::xml_node tileset, const TerrainSets& sets, int tile_size) {
    // A std::map, so the <tile> elements come out in ascending id. A tile in two sets keeps the
    // later set's probability.
    std::map<int32_t, float> odd;  // tiles whose probability is not 1, by id
    bool any = false;
    for (const TerrainSet& s : sets) {
        if (s.tile_size != tile_size) continue;
        any = true;
        for (const TerrainTile& t : s.tiles)
            if (t.probability != 1) odd[t.tile] = t.probability;
    }
    // With no set at this size, the tileset gets neither <tile> nor <wangsets> elements.
    if (!any) return;
    for (const auto& [id, p] : odd) {
        pugi::xml_node tile = tileset.append_child("tile");
        tile.append_attribute("id") = id;
        tile.append_attribute("probability") = probability_text(p).c_str();
    }
    pugi::xml_node wangsets = tileset.append_child("wangsets");
    for (const TerrainSet& s : sets) {
        if (s.tile_size != tile_size) continue;
        pugi::xml_node set = wangsets.append_child("wangset");
        set.append_attribute("name") = s.name.c_str();
        set.append_attribute("type") = "corner";
        set.append_attribute("tile") = s.tile;
        for (const Terrain& t : s.terrains) {
            pugi::xml_node c = set.append_child("wangcolor");
            c.append_attribute("name") = t.name.c_str();
            c.append_attribute("color") = t.color.c_str();
            c.append_attribute("tile") = t.tile;
            // Colour probabilities are always written, even 1. Tile probabilities are written only
            // when they differ from 1.
            c.append_attribute("probability") = probability_text(t.probability).c_str();
        }
        for (const TerrainTile& t : s.tiles) {
            std::string wangid;
            // Joins the eight wangid values with commas, giving the form wangid_values reads back.
            for (int v : wangid_of(t.corners)) wangid += (wangid.empty() ? "" : ",") + std::to_string(v);
            pugi::xml_node w = set.append_child("wangtile");
            w.append_attribute("tileid") = t.tile;
            w.append_attribute("wangid") = wangid.c_str();
        }
    }
}

// Same content as the TSX writer. Probabilities go out as JSON numbers rather than through
// probability_text.
void write_wang_sets(json& tileset, const TerrainSets& sets, int tile_size) {
    std::map<int32_t, float> odd;
    json out = json::array();
    for (const TerrainSet& s : sets) {
        if (s.tile_size != tile_size) continue;
        json colors = json::array(), wangtiles = json::array();
        for (const Terrain& t : s.terrains)
            colors.push_back({{"color", t.color}, {"name", t.name}, {"probability", t.probability},
                              {"tile", t.tile}});
        for (const TerrainTile& t : s.tiles) {
            if (t.probability != 1) odd[t.tile] = t.probability;
            wangtiles.push_back({{"tileid", t.tile}, {"wangid", wangid_of(t.corners)}});
        }
        out.push_back({{"colors", std::move(colors)}, {"name", s.name}, {"tile", s.tile},
                       {"type", "corner"}, {"wangtiles", std::move(wangtiles)}});
    }
    // Nothing is added when no set has this tile size.
    if (out.empty()) return;
    if (!odd.empty()) {
        json tiles = json::array();
        for (const auto& [id, p] : odd) tiles.push_back({{"id", id}, {"probability", p}});
        // Replaces any "tiles" the tileset already had.
        tileset["tiles"] = std::move(tiles);
    }
    tileset["wangsets"] = std::move(out);
}
