/*
 * Converts the editor's object layers and typed properties to and from Tiled's JSON. Property
 * values are held as text both ways: json_value turns that text into a JSON value by its type, and
 * value_text checks a JSON value's kind before turning it back into text. On reading,
 * read_json_object_group calls read_object for each element, which calls refuse_shapes and
 * read_json_properties. Each reader stops at the first refusal with `error` set, leaving whatever
 * it already appended in its output.
 */
#include "formats/tiled/json_objects.h"

#include <charconv>
#include <cmath>

#include "base/one_line.h"
#include "base/refusal.h"
#include "formats/tiled/json_fields.h"
#include "map/object_checks.h"

using nlohmann::json;

namespace {

// Values are kept in their one text form, so these read back what they write.
json json_value(const Property& p) {
    switch (p.type) {
        // Assumes the text is a decimal int64, as value_text writes it for Int.
        case PropertyType::Int: return std::stoll(p.value);
        case PropertyType::Float: {
            double d = 0;
            std::from_chars(p.value.data(), p.value.data() + p.value.size(), d);
            return d;
        }
        case PropertyType::Bool: return p.value == "true";
        default: return p.value;
    }
}

std::string number_text(double v) {
    // to_chars without a precision writes the shortest text that reads back as the same double, so
    // 0.1 becomes "0.1"; 32 bytes holds the longest such form.
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, v).ptr);
}

bool value_text(const json& v, PropertyType type, std::string& out) {
    switch (type) {
        case PropertyType::Int:
            if (!v.is_number_integer()) return false;
            // Unsigned is tested first because is_number_integer is also true for unsigned values,
            // and one above INT64_MAX would not fit get<int64_t>.
            out = v.is_number_unsigned() ? std::to_string(v.get<uint64_t>()) : std::to_string(v.get<int64_t>());
            return true;
        case PropertyType::Float:
            // An integer is accepted as a Float, so 3 is kept as "3".
            if (!v.is_number()) return false;
            out = number_text(v.get<double>());
            return true;
        case PropertyType::Bool:
            if (!v.is_boolean()) return false;
            out = v.get<bool>() ? "true" : "false";
            return true;
        default:
            if (!v.is_string()) return false;
            out = v.get<std::string>();
            return true;
    }
}

bool read_double(const json& object, const std::string& owner, const char* key, double& value, std::string& error) {
    const json* f = json_field(object, key);
    // An absent field is no error and leaves `value` at the caller's default.
    if (!f) return true;
    if (!f->is_number()) return fail(error, owner + " field " + quoted_excerpt(key) + " is not a number");
    value = f->get<double>();
    return true;
}

bool refuse_shapes(const json& j, const std::string& owner, bool tiles, std::string& error) {
    // Only the presence of these keys is tested, whatever their value holds.
    for (const char* shape : {"polygon", "polyline", "text"})
        if (json_field(j, shape)) return fail(error, owner + " is a " + shape);
    bool ellipse = false, point = false;
    if (!json_flag(j, owner, "ellipse", ellipse, error) || !json_flag(j, owner, "point", point, error)) return false;
    if (ellipse) return fail(error, owner + " is an ellipse");
    // A gid marks a tile object; it is refused only when the caller gives no gid list to take it.
    if (json_field(j, "gid") && !tiles) return fail(error, owner + " is a tile object");
    if (json_field(j, "template")) return fail(error, owner + " uses an object template");
    double rotation = 0;
    if (!read_double(j, owner, "rotation", rotation, error)) return false;
    // Any nonzero angle is refused, even a whole turn such as 360.
    if (rotation != 0) return fail(error, owner + " is rotated");
    return true;
}

bool read_object(const json& j, MapObject& o, std::vector<uint32_t>* gids, std::string& error) {
    if (!j.is_object()) return fail(error, "an object is not a JSON object");
    int64_t id = 0;
    if (!json_number(j, "an object", "id", id, error)) return false;
    if (id < 0 || id > INT32_MAX) return fail(error, "an object's id " + std::to_string(id) + " is out of range");
    o.id = int32_t(id);  // 0 when not given: import gives it a fresh one
    if (!json_text(j, "an object", "name", o.name, error)) return false;
    // Messages name the object by its name when it has one, else by its id.
    const std::string owner = "object " + (o.name.empty() ? std::to_string(id) : quoted_excerpt(o.name));
    bool point = false;
    // "class" is read only when no "type" key exists.
    if (!json_text(j, owner, json_field(j, "type") ? "type" : "class", o.type, error) ||
        !refuse_shapes(j, owner, gids != nullptr, error) || !read_double(j, owner, "x", o.x, error) ||
        !read_double(j, owner, "y", o.y, error) || !read_double(j, owner, "width", o.width, error) ||
        !read_double(j, owner, "height", o.height, error) || !json_flag(j, owner, "point", point, error))
        return false;
    // A point keeps its position but has zero size, which is also the form json_object_group
    // writes back as a point.
    if (point) o.width = o.height = 0;
    if (gids) {
        int64_t gid = 0;
        // Gids are pushed in object order, one for each object read.
        if (!json_number(j, owner, "gid", gid, error)) return false;
        if (gid < 0 || gid > int64_t(UINT32_MAX)) return fail(error, owner + " gid " + std::to_string(gid) + " is out of range");
        gids->push_back(uint32_t(gid));
    }
    return read_json_properties(j, owner, o.properties, error);
}

}  // namespace

json json_properties(const Properties& properties) {
    json list = json::array();
    for (const Property& p : properties)
        list.push_back({{"name", p.name}, {"type", property_type_name(p.type)}, {"value", json_value(p)}});
    return list;
}

json json_object_group(const Layer& group, int64_t layer_id) {
    json objects = json::array();
    for (const MapObject& o : group.objects) {
        // Rotation is always written as 0 and visibility as true, since the reader refuses any
        // rotation and keeps no per-object visibility.
        json j = {{"height", o.height}, {"id", o.id},     {"name", o.name},   {"rotation", 0}, {"type", o.type},
                  {"visible", true},    {"width", o.width}, {"x", o.x},        {"y", o.y}};
        if (o.width == 0 && o.height == 0) j["point"] = true;
        if (!o.properties.empty()) j["properties"] = json_properties(o.properties);
        objects.push_back(std::move(j));
    }
    // Opacity, offset and draw order are written as constants.
    return {{"draworder", "topdown"}, {"id", layer_id}, {"name", group.name}, {"objects", std::move(objects)},
            {"opacity", 1},          {"type", "objectgroup"}, {"visible", group.visible}, {"x", 0}, {"y", 0}};
}

bool read_json_properties(const json& object, const std::string& owner, Properties& out, std::string& error) {
    const json* list = json_field(object, "properties");
    if (!list) return true;
    if (!list->is_array()) return fail(error, owner + " field \"properties\" is not a list");
    for (const json& item : *list) {
        if (!item.is_object()) return fail(error, owner + " has a property that is not a JSON object");
        Property p;
        // A property with no "type" key is taken as a string.
        std::string type = "string";
        if (!json_text(item, owner + " property", "name", p.name, error) ||
            !json_text(item, owner + " property " + quoted_excerpt(p.name), "type", type, error))
            return false;
        const std::string what = owner + " property " + quoted_excerpt(p.name);
        const std::optional<PropertyType> known = property_type_named(type);
        if (!known) return fail(error, what + " has type " + quoted_excerpt(type) + ", which cannot be held");
        p.type = *known;
        const json* value = json_field(item, "value");
        // A property with no "value" key keeps empty text.
        if (value && !value_text(*value, p.type, p.value))
            return fail(error, what + " has a value that is not of its type " + quoted_excerpt(type));
        out.push_back(std::move(p));
        // The check comes after the push, so `out` may hold exactly kMaxProperties; this count
        // includes properties `out` held before the call.
        if (out.size() > kMaxProperties)
            return fail(error, owner + " has more than " + std::to_string(kMaxProperties) + " properties");
    }
    return true;
}

bool read_json_object_group(const json& layer, Layer& out, std::string& error, std::vector<uint32_t>* tile_gids) {
    if (!json_text(layer, "a layer", "name", out.name, error)) return false;
    const json* objects = json_field(layer, "objects");
    // A layer with no "objects" key is read as an empty group.
    if (!objects) return true;
    if (!objects->is_array()) return fail(error, "layer " + quoted_excerpt(out.name) + " objects are not a list");
    for (const json& j : *objects) {
        // The check runs before adding, so a layer holds at most kMaxObjects objects, counting any
        // already in `out`.
        if (out.objects.size() >= kMaxObjects)
            return fail(error, "more than " + std::to_string(kMaxObjects) + " objects");
        out.objects.emplace_back();
        // The new object stays in the layer even if reading it fails partway.
        if (!read_object(j, out.objects.back(), tile_gids, error)) return false;
    }
    return true;
}
