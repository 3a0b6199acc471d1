/*
 * Reads an LDtk project's layer definitions into rule layers, checking every field it takes
 * against a range. Fields wraps one JSON object with a label, so each refusal names its object,
 * and its readers leave the target as it was when a key is absent or null. read_ldtk_rules first
 * reads every tileset, which read_alternative needs to turn tile ids into columns and rows, then
 * each integer-grid and auto-layer definition with its values and rule groups, and last copies
 * each auto-layer's grid values from its source layer. `layers` is replaced only after all of it
 * has been read.
 */
#include "formats/ldtk/ldtk_rules.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>

#include "base/one_line.h"
#include "base/refusal.h"

namespace {

using nlohmann::json;

// Reads the fields of one object, naming it in every reason.
class Fields {
public:
    // Holds references to the object and to `error`, so both must outlive the Fields; each refusal
    // writes into the caller's `error`.
    Fields(const json& object, std::string what, std::string& error)
        : object_(object), what_(std::move(what)), error_(error) {}

    const std::string& what() const { return what_; }
    // Callers return this result as their own, so one refusal ends the whole read with its reason
    // prefixed by the label, e.g. "tileset: ...".
    bool refuse(const std::string& reason) const { return fail(error_, what_ + ": " + reason); }

    const json* field(const char* key) const {
        // A JSON null counts as absent, and so does any key asked of a value that is not an
        // object.
        if (!object_.is_object()) return nullptr;
        const auto it = object_.find(key);
        return it == object_.end() || it->is_null() ? nullptr : &*it;
    }
    bool whole(const char* key, int64_t lo, int64_t hi, int32_t& value, bool required = false) const {
        const json* f = field(key);
        // Absent and not required succeeds and leaves `value` as it was, so the target's default
        // stands.
        if (!f) return !required || refuse("has no " + quoted_excerpt(key));
        if (!f->is_number_integer()) return refuse(quoted_excerpt(key) + " is not a whole number");
        // An unsigned value too large for int64_t is held at INT64_MAX, so it fails the range
        // check below instead of wrapping to a negative number.
        const int64_t v = f->is_number_unsigned() ? int64_t(std::min<uint64_t>(f->get<uint64_t>(), INT64_MAX))
                                                  : f->get<int64_t>();
        if (v < lo || v > hi)
            return refuse(quoted_excerpt(key) + " is " + std::to_string(v) + ", outside " + std::to_string(lo) +
                          ".." + std::to_string(hi));
        // The narrowing cast keeps the value only while lo and hi lie within int32_t, which every
        // caller's range must keep.
        value = int32_t(v);
        return true;
    }
    bool number(const char* key, double lo, double hi, double& value) const {
        const json* f = field(key);
        if (!f) return true;
        if (!f->is_number()) return refuse(quoted_excerpt(key) + " is not a number");
        const double v = f->get<double>();
        // Written as a negated test so that a NaN fails as well.
        if (!(v >= lo && v <= hi)) return refuse(quoted_excerpt(key) + " is outside its range");
        value = v;
        return true;
    }
    bool flag(const char* key, bool& value) const {
        const json* f = field(key);
        if (!f) return true;
        if (!f->is_boolean()) return refuse(quoted_excerpt(key) + " is not true or false");
        value = f->get<bool>();
        return true;
    }
    bool text(const char* key, std::string& value) const {
        const json* f = field(key);
        if (!f) return true;
        if (!f->is_string()) return refuse(quoted_excerpt(key) + " is not a string");
        value = f->get<std::string>();
        return true;
    }
    bool list(const char* key, const json*& value) const {
        value = field(key);
        // Absent leaves `value` null and succeeds; callers then iterate an empty array in its
        // place.
        return !value || value->is_array() || refuse(quoted_excerpt(key) + " is not a list");
    }
    bool colour(const char* key, uint32_t& value) const {
        std::string t;
        if (!text(key, t)) return false;
        // An empty string leaves `value` unchanged, like an absent key.
        if (t.empty()) return true;
        if (t.size() != 7 || t[0] != '#' ||
            !std::all_of(t.begin() + 1, t.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }))
            return refuse(quoted_excerpt(key) + " is not a colour #RRGGBB");
        // E.g. "#FF8000" gives 0xFF8000; the checks above leave exactly six hex digits, so stoul
        // has nothing it could refuse.
        value = uint32_t(std::stoul(t.substr(1), nullptr, 16));
        return true;
    }

private:
    const json& object_;
    std::string what_;
    std::string& error_;
};

constexpr int64_t kMaxUid = INT32_MAX;
constexpr int64_t kMaxOffset = 1 << 16;  // pixels, as far as LDtk's own fields go
constexpr int32_t kMaxGridSize = 1024;

// A tileset's columns as LDtk counts them; 0 for one without an image, whose tiles LDtk puts
// all in row 0.
struct Tileset {
    int32_t uid = 0, columns = 0, count = 0;
};

bool read_tileset(const json& j, Tileset& t, std::string& error) {
    const Fields f(j, "tileset", error);
    int32_t width = 0, height = 0, size = 0, spacing = 0, padding = 0;
    if (!f.whole("uid", 0, kMaxUid, t.uid, true) || !f.whole("pxWid", 0, 1 << 20, width, true) ||
        !f.whole("pxHei", 0, 1 << 20, height, true) || !f.whole("tileGridSize", 1, 1 << 16, size, true) ||
        !f.whole("spacing", 0, 1 << 16, spacing) || !f.whole("padding", 0, 1 << 16, padding))
        return false;
    // A tileset with no image source keeps columns and count at 0, which read_alternative takes to
    // mean its ids lie along row 0 with no upper bound.
    if (!f.field("relPath") && !f.field("embedAtlas")) return true;
    const auto cells = [&](int32_t px) {
        // Cells along one side: ceil((px - 2 * padding) / (size + spacing)), at least 0; e.g. 100
        // pixels, padding 2, tiles of 16 and spacing 1 give ceil(96 / 17) = 6.
        return std::max<int32_t>(0, int32_t(std::ceil(double(px - padding * 2) / double(size + spacing))));
    };
    t.columns = cells(width);
    t.count = t.columns * cells(height);
    return true;
}

bool read_values(const Fields& layer, RuleLayer& out, std::string& error) {
    const json* values = nullptr;
    const json* groups = nullptr;
    if (!layer.list("intGridValues", values) || !layer.list("intGridValuesGroups", groups)) return false;
    // Groups are read before values, each list read as empty when missing; the first bad entry
    // fails the whole layer.
    for (const json& g : groups ? *groups : json::array()) {
        const Fields f(g, layer.what() + " value group", error);
        GridValueGroup group;
        if (!f.whole("uid", 1, kMaxGridValueGroup, group.uid, true) || !f.text("identifier", group.name) ||
            !f.colour("color", group.colour))
            return false;
        out.value_groups.push_back(group);
    }
    for (const json& v : values ? *values : json::array()) {
        const Fields f(v, layer.what() + " grid value", error);
        GridValue value;
        if (!f.whole("value", 1, kMaxGridValue, value.value, true) || !f.text("identifier", value.name) ||
            !f.colour("color", value.colour) || !f.whole("groupUid", 0, kMaxGridValueGroup, value.group))
            return false;
        out.values.push_back(value);
    }
    return true;
}

// Gives `value` the text's position in `names`, e.g. "Vertical" among {"None", "Horizontal",
// "Vertical"} gives 2; an absent or empty text leaves `value` as it was, and an unlisted one is
// refused.
bool read_enum(const Fields& f, const char* key, std::initializer_list<const char*> names, int& value) {
    std::string t;
    if (!f.text(key, t)) return false;
    if (t.empty()) return true;
    int i = 0;
    for (const char* n : names) {
        if (t == n) return value = i, true;
        ++i;
    }
    return f.refuse(quoted_excerpt(key) + " " + quoted_excerpt(t) + " is not one LDtk knows");
}

// One alternative of a rule's tiles: each id's place from the rectangle's top-left.
bool read_alternative(const Fields& f, const json& ids, const Tileset& tileset, std::vector<RuleTile>& out) {
    if (!ids.is_array()) return f.refuse("a tile alternative is not a list");
    for (const json& id : ids) {
        if (!id.is_number_integer() || id.get<int64_t>() < 0 || id.get<int64_t>() > INT32_MAX)
            return f.refuse("a tile id is not a whole number of 0 or more");
        const int32_t t = id.get<int32_t>();
        // Ids are bounded only when the tileset's count is known.
        if (tileset.count > 0 && t >= tileset.count)
            return f.refuse("tile " + std::to_string(t) + " is past the tileset's " + std::to_string(tileset.count));
        // With known columns an id becomes column id % columns and row id / columns, e.g. 33 with
        // 16 columns is column 1, row 2; without them each id sits in row 0 at a column equal to
        // the id.
        out.push_back({t, tileset.columns ? t % tileset.columns : t, tileset.columns ? t / tileset.columns : 0});
    }
    // Shifts the alternative so its leftmost column and top row are 0: ids 17, 18 and 33 with 16
    // columns give (1,1), (2,1) and (1,2), then (0,0), (1,0) and (0,1). An empty list stays empty.
    int32_t left = INT32_MAX, top = INT32_MAX;
    for (const RuleTile& t : out) left = std::min(left, t.column), top = std::min(top, t.row);
    for (RuleTile& t : out) t.column -= left, t.row -= top;
    return true;
}

bool read_rule(const json& j, const std::string& layer, const Tileset& tileset, AutoRule& r, std::string& error) {
    // The uid joins the label before any field is checked, so a rule whose fields fail is still
    // named by its uid whenever that is an integer.
    std::string what = layer + " rule";
    if (j.is_object())
        if (const auto uid = j.find("uid"); uid != j.end() && uid->is_number_integer())
            what += " " + std::to_string(uid->get<int64_t>());
    const Fields f(j, what, error);
    // checker and mode stay 0, the first name in each list below, when the rule leaves them out.
    int checker = 0, mode = 0;
    if (!f.whole("uid", 0, kMaxUid, r.uid, true) || !f.flag("active", r.active) ||
        !f.whole("size", 1, kMaxPatternSize, r.size, true) || !f.number("alpha", 0, 1, r.alpha) ||
        !f.number("chance", 0, 1, r.chance) || !f.flag("breakOnMatch", r.break_on_match) ||
        !f.flag("flipX", r.flip_x) || !f.flag("flipY", r.flip_y) || !f.whole("xModulo", 1, 1 << 16, r.x_modulo) ||
        !f.whole("yModulo", 1, 1 << 16, r.y_modulo) || !f.whole("xOffset", -(1 << 16), 1 << 16, r.x_offset) ||
        !f.whole("yOffset", -(1 << 16), 1 << 16, r.y_offset) ||
        !f.whole("tileXOffset", -kMaxOffset, kMaxOffset, r.tile_x_offset) ||
        !f.whole("tileYOffset", -kMaxOffset, kMaxOffset, r.tile_y_offset) ||
        !f.whole("tileRandomXMin", -kMaxOffset, kMaxOffset, r.random_x_min) ||
        !f.whole("tileRandomXMax", -kMaxOffset, kMaxOffset, r.random_x_max) ||
        !f.whole("tileRandomYMin", -kMaxOffset, kMaxOffset, r.random_y_min) ||
        !f.whole("tileRandomYMax", -kMaxOffset, kMaxOffset, r.random_y_max) ||
        !read_enum(f, "checker", {"None", "Horizontal", "Vertical"}, checker) ||
        !read_enum(f, "tileMode", {"Single", "Stamp"}, mode) || !f.number("pivotX", -1e6, 1e6, r.pivot_x) ||
        !f.number("pivotY", -1e6, 1e6, r.pivot_y) || !f.flag("perlinActive", r.perlin) ||
        !f.whole("perlinSeed", INT32_MIN, INT32_MAX, r.perlin_seed) ||
        !f.number("perlinScale", -1e6, 1e6, r.perlin_scale) || !f.whole("perlinOctaves", 0, 64, r.perlin_octaves))
        return false;
    r.checker = RuleChecker(checker);
    r.mode = RuleTileMode(mode);
    // An even size is refused, so the size * size pattern always has a middle cell.
    if (r.size % 2 == 0) return f.refuse("its size " + std::to_string(r.size) + " is not odd");
    if (r.random_x_min > r.random_x_max || r.random_y_min > r.random_y_max)
        return f.refuse("a random offset's minimum is above its maximum");
    // Read only when present, so a rule without it keeps r.out_of_bounds as it was.
    if (f.field("outOfBoundsValue")) {
        int32_t v = 0;
        if (!f.whole("outOfBoundsValue", 0, kMaxGridValue, v)) return false;
        r.out_of_bounds = v;
    }
    const json* pattern = nullptr;
    if (!f.list("pattern", pattern)) return false;
    const size_t cells = size_t(r.size) * size_t(r.size);
    // The pattern is required and must hold exactly size * size entries, e.g. 9 for a size of 3.
    if (!pattern || pattern->size() != cells)
        return f.refuse("its pattern has " + std::to_string(pattern ? pattern->size() : 0) + " entries, not " +
                        std::to_string(cells));
    for (const json& p : *pattern) {
        // The range is checked on int64_t before the narrowing get<int32_t> below.
        if (!p.is_number_integer() || p.get<int64_t>() < -kPatternAnyValue || p.get<int64_t>() > kPatternAnyValue)
            return f.refuse("a pattern entry is not a value, a group or any value");
        r.pattern.push_back(p.get<int32_t>());
    }
    const json* rects = nullptr;
    const json* ids = nullptr;
    if (!f.list("tileRectsIds", rects) || !f.list("tileIds", ids)) return false;
    // tileRectsIds wins when both lists are present; each of its entries is one alternative.
    if (rects) {
        for (const json& alternative : *rects) {
            r.tiles.emplace_back();
            if (!read_alternative(f, alternative, tileset, r.tiles.back())) return false;
        }
    } else if (ids) {
        // Before 1.4 a rule listed tile ids: each one an alternative, or all of them one stamp.
        if (r.mode == RuleTileMode::Stamp) {
            r.tiles.emplace_back();
            if (!read_alternative(f, *ids, tileset, r.tiles.back())) return false;
        } else {
            // Outside Stamp mode each old id becomes an alternative holding one tile; with neither
            // list the rule keeps no tiles.
            for (const json& id : *ids) {
                r.tiles.emplace_back();
                if (!read_alternative(f, json::array({id}), tileset, r.tiles.back())) return false;
            }
        }
    }
    return true;
}

// Reads every rule group in order; rules carry the layer's label, and the first bad group or rule
// fails the layer.
bool read_groups(const Fields& layer, const Tileset& tileset, RuleLayer& out, std::string& error) {
    const json* groups = nullptr;
    if (!layer.list("autoRuleGroups", groups)) return false;
    for (const json& g : groups ? *groups : json::array()) {
        const Fields f(g, layer.what() + " rule group", error);
        AutoRuleGroup group;
        const json* rules = nullptr;
        if (!f.whole("uid", 0, kMaxUid, group.uid, true) || !f.text("name", group.name) ||
            !f.flag("active", group.active) || !f.flag("isOptional", group.optional) || !f.list("rules", rules))
            return false;
        for (const json& r : rules ? *rules : json::array()) {
            group.rules.emplace_back();
            if (!read_rule(r, layer.what(), tileset, group.rules.back(), error)) return false;
        }
        out.groups.push_back(std::move(group));
    }
    return true;
}

}  // namespace

bool read_ldtk_rules(std::string_view text, RuleLayers& layers, std::string& error) {
    // Parsed without exceptions: a syntax error yields a discarded value, refused below like any
    // non-object.
    const json doc = json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return fail(error, "not an LDtk project: not a JSON object");
    const auto defs = doc.find("defs");
    if (defs == doc.end() || !defs->is_object() || !defs->contains("layers") || !(*defs)["layers"].is_array())
        return fail(error, "not an LDtk project: it has no defs.layers list");
    std::vector<Tileset> tilesets;
    // Tilesets are optional; without a list none are known, and any layer that names one is then
    // refused.
    if (const auto t = defs->find("tilesets"); t != defs->end() && t->is_array())
        for (const json& j : *t) {
            tilesets.emplace_back();
            // One bad tileset fails the whole project, even one that no layer uses.
            if (!read_tileset(j, tilesets.back(), error)) return false;
        }
    const json& defined = (*defs)["layers"];
    struct Read {
        // source and tileset stay -1 when the definition leaves them out, which later steps read
        // as having none.
        int32_t uid = 0, source = -1, tileset = -1;
        bool automatic = false;
        RuleLayer layer;
    };
    std::vector<Read> read;
    for (const json& l : defined) {
        std::string type;
        // Labelled generically until the identifier is known.
        const Fields any(l, "layer definition", error);
        if (!any.text("type", type)) return false;
        // Definitions of other types, or with no type at all, are skipped and take no place in
        // `layers`.
        if (type != "IntGrid" && type != "AutoLayer") continue;
        Read r;
        r.automatic = type == "AutoLayer";
        if (!any.text("identifier", r.layer.name)) return false;
        const Fields f(l, "layer " + quoted_excerpt(r.layer.name), error);
        if (!f.whole("uid", 0, kMaxUid, r.uid, true) || !f.whole("gridSize", 1, kMaxGridSize, r.layer.tile_size, true) ||
            !f.number("tilePivotX", -1e6, 1e6, r.layer.tile_pivot_x) ||
            !f.number("tilePivotY", -1e6, 1e6, r.layer.tile_pivot_y) ||
            !f.whole("tilesetDefUid", 0, kMaxUid, r.tileset) || !f.whole("autoSourceLayerDefUid", 0, kMaxUid, r.source))
            return false;
        // Names must be unique among kept layers, since read_ldtk_rules_for_sheet finds a read
        // layer by its name.
        if (std::any_of(read.begin(), read.end(), [&](const Read& k) { return k.layer.name == r.layer.name; }))
            return f.refuse("its name is taken by another layer");
        // LDtk holds its pivots to 0..1 as it loads them.
        r.layer.tile_pivot_x = std::clamp(r.layer.tile_pivot_x, 0.0, 1.0);
        r.layer.tile_pivot_y = std::clamp(r.layer.tile_pivot_y, 0.0, 1.0);
        // Only integer-grid layers own values; an auto-layer receives its source's once every
        // layer has been read.
        if (!r.automatic && !read_values(f, r.layer, error)) return false;
        const auto tileset = std::find_if(tilesets.begin(), tilesets.end(), [&](const Tileset& t) { return t.uid == r.tileset; });
        // A uid given but not found is refused; -1 means the layer has no tileset.
        if (r.tileset >= 0 && tileset == tilesets.end()) return f.refuse("its tileset is not among the project's");
        // Rule groups are read only when the layer has a tileset and, for an auto-layer, also
        // names a source; otherwise the layer is kept with no groups.
        if (tileset != tilesets.end() && (!r.automatic || r.source >= 0) &&
            !read_groups(f, *tileset, r.layer, error))
            return false;
        read.push_back(std::move(r));
    }
    // A second pass, since a source layer may be defined after the auto-layer that reads from it.
    for (Read& r : read) {
        if (!r.automatic || r.source < 0) continue;
        // The source must be a kept integer-grid layer; an auto-layer with the matching uid does
        // not count.
        const auto source = std::find_if(read.begin(), read.end(), [&](const Read& s) { return s.uid == r.source && !s.automatic; });
        if (source == read.end())
            return fail(error, "layer " + quoted_excerpt(r.layer.name) + ": its source is no integer grid layer");
        r.layer.values = source->layer.values;
        r.layer.value_groups = source->layer.value_groups;
    }
    // `layers` is cleared only here, after every check, so a failure anywhere leaves it as it was.
    layers.clear();
    for (Read& r : read) layers.push_back(std::move(r.layer));
    return true;
}
