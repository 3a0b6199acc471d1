/*
 * Validates a TileMap's objects and properties against the limits and text rules, and rewrites
 * each property value into its one canonical text. check_map_objects checks the map's own
 * properties first, then each layer's name and each object's id, name, class, place and
 * properties. Last, it refuses duplicate ids after sorting them. Every check reports the first
 * fault through fail, and canonical_value is what check_properties uses to normalise values.
 */
#include "map/object_checks.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <set>

#include "base/one_line.h"
#include "base/refusal.h"

namespace {

// Indexed by PropertyType, and property_type_named turns a match's index back into one, so the
// enumerators must keep this order.
constexpr const char* kTypeNames[] = {"string", "int", "float", "bool", "color", "file"};
constexpr size_t kShortColour = 7, kLongColour = 9;  // "#rrggbb", "#aarrggbb"

bool is_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Values may hold tab, line feed and carriage return, unlike names; DEL is refused by the caller.
bool allowed_in_value(unsigned char c) { return c >= 0x20 || c == '\t' || c == '\n' || c == '\r'; }

bool check_value_text(std::string_view value, std::string& error) {
    if (value.size() > kMaxValueBytes)
        return fail(error, "a value of " + std::to_string(value.size()) + " bytes is over the limit of " +
                               std::to_string(kMaxValueBytes));
    if (!valid_utf8(value)) return fail(error, "a value is not valid UTF-8");
    for (char c : value)
        if (!allowed_in_value((unsigned char)c) || c == 0x7f)
            return fail(error, "a value holds a control character");
    return true;
}

// Each value is checked in its stored text, then replaced by its canonical form. On the first
// fault the list is left partly rewritten, and the error names the owner and the property.
bool check_properties(Properties& list, const std::string& owner, std::string& error) {
    if (list.size() > kMaxProperties)
        return fail(error, owner + " has " + std::to_string(list.size()) + " properties, over the limit of " +
                               std::to_string(kMaxProperties));
    for (Property& p : list) {
        std::string why, value;
        if (!check_name(p.name, "property name", why) || !check_value_text(p.value, why) ||
            !canonical_value(p.type, p.value, value, why))
            return fail(error, owner + ", property " + quoted_excerpt(p.name) + ": " + why);
        p.value = std::move(value);
    }
    return true;
}

bool check_place(const MapObject& o, std::string& error) {
    // NaN and infinities fail isfinite; magnitudes up to kMaxObjectCoordinate pass, so 1e9 is
    // accepted and 2e9 is not.
    for (double v : {o.x, o.y, o.width, o.height})
        if (!std::isfinite(v) || std::fabs(v) > kMaxObjectCoordinate)
            return fail(error, "object " + std::to_string(o.id) + " lies beyond " +
                                   std::to_string(int64_t(kMaxObjectCoordinate)) + " pixels");
    if (o.width < 0 || o.height < 0)
        return fail(error, "object " + std::to_string(o.id) + " has a negative size");
    return true;
}

}  // namespace

const char* property_type_name(PropertyType type) { return kTypeNames[size_t(type)]; }

std::optional<PropertyType> property_type_named(std::string_view name) {
    for (size_t i = 0; i < std::size(kTypeNames); ++i)
        if (name == kTypeNames[i]) return PropertyType(i);
    return std::nullopt;
}

// Takes each multi-byte sequence's length from its lead byte and refuses stray continuation bytes,
// truncated sequences, overlong forms, code points above U+10FFFF and surrogates.
bool valid_utf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = (unsigned char)text[i];
        size_t more;
        uint32_t code;
        if (c < 0x80) { ++i; continue; }
        if ((c & 0xe0) == 0xc0) more = 1, code = c & 0x1f;
        else if ((c & 0xf0) == 0xe0) more = 2, code = c & 0x0f;
        else if ((c & 0xf8) == 0xf0) more = 3, code = c & 0x07;
        else return false;
        if (i + more >= text.size()) return false;
        for (size_t k = 1; k <= more; ++k) {
            const unsigned char d = (unsigned char)text[i + k];
            if ((d & 0xc0) != 0x80) return false;
            code = (code << 6) | (d & 0x3f);
        }
        constexpr uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
        // kLeast holds the smallest code each length may carry: C0 80 decodes to 0, which is below
        // 0x80, so it is refused as overlong.
        if (code < kLeast[more] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return false;
        i += more + 1;
    }
    return true;
}

bool check_name(std::string_view name, const char* what, std::string& error) {
    if (name.size() > kMaxNameBytes)
        return fail(error, std::string("a ") + what + " of " + std::to_string(name.size()) +
                               " bytes is over the limit of " + std::to_string(kMaxNameBytes));
    if (!valid_utf8(name)) return fail(error, std::string("a ") + what + " is not valid UTF-8");
    for (char c : name)
        if ((unsigned char)c < 0x20 || c == 0x7f) return fail(error, std::string("a ") + what + " holds a control character");
    return true;
}

bool canonical_value(PropertyType type, std::string_view value, std::string& out, std::string& error) {
    const char* first = value.data();
    const char* last = first + value.size();
    switch (type) {
        case PropertyType::Int: {
            int32_t n = 0;
            // A leading + is skipped only when more text follows, so "+7" becomes "7", while a
            // lone "+" is left for from_chars, which refuses it.
            const char* p = first + (value.size() > 1 && value[0] == '+');
            const std::from_chars_result got = std::from_chars(p, last, n);
            if (p == last || got.ptr != last || got.ec != std::errc())
                return fail(error, "an int value " + quoted_excerpt(value) + " is not a 32-bit whole number");
            out = std::to_string(n);
            return true;
        }
        case PropertyType::Float: {
            double d = 0;
            const char* p = first + (value.size() > 1 && value[0] == '+');
            const std::from_chars_result got = std::from_chars(p, last, d);
            if (p == last || got.ptr != last || got.ec != std::errc() || !std::isfinite(d))
                return fail(error, "a float value " + quoted_excerpt(value) + " is not a finite number");
            // to_chars with no format gives the shortest text that reads back to the same double,
            // so "1.50" becomes "1.5".
            char text[32];
            out.assign(text, std::to_chars(text, text + sizeof text, d).ptr);
            return true;
        }
        case PropertyType::Bool:
            if (value != "true" && value != "false")
                return fail(error, "a bool value " + quoted_excerpt(value) + " is neither true nor false");
            out = std::string(value);
            return true;
        case PropertyType::Color: {
            // hex stays true only when the value starts with # and every later character is a hex
            // digit; the empty value passes as no colour.
            bool hex = value.size() > 1 && value[0] == '#';
            for (size_t i = 1; hex && i < value.size(); ++i) hex = is_hex(value[i]);
            if (!value.empty() && (!hex || (value.size() != kShortColour && value.size() != kLongColour)))
                return fail(error, "a color value " + quoted_excerpt(value) + " is not #rrggbb or #aarrggbb");
            // A #rrggbb colour gets an opaque ff alpha in front, then the whole text is lowered:
            // "#00Aa11" becomes "#ff00aa11".
            out = value.size() == kShortColour ? "#ff" + std::string(value.substr(1)) : std::string(value);
            for (char& c : out) c = lower(c);
            return true;
        }
        default:
            out = std::string(value);
            return true;
    }
}

bool check_map_objects(TileMap& map, std::string& error) {
    if (!check_properties(map.properties, "the map", error)) return false;
    if (object_count(map) > kMaxObjects)
        return fail(error, "the map has " + std::to_string(object_count(map)) + " objects, over the limit of " +
                               std::to_string(kMaxObjects));
    // Ids are gathered from every layer, so duplicates are found across groups, not only within
    // one.
    std::vector<int32_t> ids;
    ids.reserve(object_count(map));
    for (Layer& g : map.stack) {
        if (!check_name(g.name, g.kind == LayerKind::Objects ? "group name" : "layer name", error)) return false;
        for (MapObject& o : g.objects) {
            const std::string owner = "object " + std::to_string(o.id);
            if (o.id <= 0) return fail(error, "an object has id " + std::to_string(o.id) + ", not above 0");
            // check_name has already written its reason into error, which is then prefixed with
            // the object.
            if (!check_name(o.name, "name", error) || !check_name(o.type, "class", error))
                return fail(error, owner + ": " + error);
            if (!check_place(o, error) || !check_properties(o.properties, owner, error)) return false;
            ids.push_back(o.id);
        }
    }
    // Sorting brings equal ids together, so adjacent_find reports the first duplicate in id order:
    // ids 4, 2, 4 report 4.
    std::sort(ids.begin(), ids.end());
    const auto twice = std::adjacent_find(ids.begin(), ids.end());
    if (twice != ids.end()) return fail(error, "two objects have id " + std::to_string(*twice));
    return true;
}

int32_t next_object_id(const TileMap& map) {
    // A full map yields 0, which check_map_objects never accepts as an id.
    if (object_count(map) >= kMaxObjects) return 0;
    int32_t most = 0;
    for (const Layer& g : map.stack)
        for (const MapObject& o : g.objects) most = std::max(most, o.id);
    // Usually one above the largest id. Only when INT32_MAX is taken does it search for the
    // smallest unused id from 1: with ids 1, 2, 5 and INT32_MAX it returns 3.
    if (most < INT32_MAX) return most + 1;
    std::set<int32_t> used;  // the largest id is taken: the first free one
    for (const Layer& g : map.stack)
        for (const MapObject& o : g.objects) used.insert(o.id);
    int32_t id = 1;
    for (int32_t u : used) { if (u != id) break; ++id; }
    return id;
}

size_t object_count(const TileMap& map) {
    size_t n = 0;
    for (const Layer& g : map.stack) n += g.objects.size();
    return n;
}
