/*
 * Reads and writes TMX object groups and typed property lists. Reading an object group makes one
 * MapObject per <object>. It refuses shapes, rotation and templates, and refuses tile objects
 * unless a gid list is passed, in which case each object's gid is collected in step with the
 * objects. Properties of objects, layers and the map all go through the same reader. Writing
 * leaves out empty names and types and marks an object of zero width and height as a point, which
 * reading turns back into zero width and height.
 */
#include "formats/tiled/tmx_objects.h"

#include <charconv>
#include <cstring>

#include "base/one_line.h"
#include "base/refusal.h"
#include "formats/tiled/xml_fields.h"
#include "map/object_checks.h"

namespace {

std::string number_text(double v) {
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, v).ptr);
}

// A missing attribute keeps `value`.
bool read_double(pugi::xml_node node, const char* name, const std::string& owner, double& value,
                 std::string& error) {
    // The whole attribute must parse: "12px" stops at 'p' and is refused, and so is an empty
    // value. from_chars ignores the locale, so "1,5" is refused too.
    pugi::xml_attribute a = node.attribute(name);
    if (!a) return true;
    const char* text = a.value();
    const char* end = text + std::strlen(text);
    const std::from_chars_result got = std::from_chars(text, end, value);
    if (got.ec == std::errc() && got.ptr == end && text != end) return true;
    return fail(error, owner + " attribute " + name + "=" + quoted_excerpt(text) + " is not a number");
}

bool refuse_shapes(pugi::xml_node node, const std::string& owner, bool tiles, std::string& error) {
    for (const char* shape : {"polygon", "polyline", "ellipse", "text"})
        if (node.child(shape)) return fail(error, owner + " is " + (*shape == 'e' ? "an " : "a ") + shape);
    // A gid is allowed only when the caller collects tile gids.
    if (node.attribute("gid") && !tiles) return fail(error, owner + " is a tile object");
    if (node.attribute("template")) return fail(error, owner + " uses an object template");
    double rotation = 0;
    if (!read_double(node, "rotation", owner, rotation, error)) return false;
    // Any nonzero rotation is refused, so each imported object keeps an axis-aligned box.
    if (rotation != 0) return fail(error, owner + " is rotated");
    return true;
}

bool read_object(pugi::xml_node node, MapObject& o, std::vector<uint32_t>* gids, std::string& error) {
    int64_t id = 0;
    if (!xml_number(node, "id", id, error)) return false;
    // Ids are kept in 0..INT32_MAX to fit int32_t.
    if (id < 0 || id > INT32_MAX) return fail(error, "<object> id " + std::to_string(id) + " is out of range");
    o.id = int32_t(id);  // 0 when not given: import gives it a fresh one
    o.name = node.attribute("name").value();
    // Messages name the object by its quoted name, or by its id when it has none.
    const std::string owner = "object " + (o.name.empty() ? std::to_string(id) : quoted_excerpt(o.name));
    // The type comes from "type" when that attribute is present, otherwise from "class"; with
    // neither, it is empty.
    o.type = node.attribute(node.attribute("type") ? "type" : "class").value();
    if (gids) {
        int64_t gid = 0;
        if (!xml_number(node, "gid", gid, error)) return false;
        // The gid is pushed before the shape checks, but any refusal ends the whole read, so a
        // successful read leaves one gid per object.
        if (gid < 0 || gid > int64_t(UINT32_MAX)) return fail(error, owner + " gid " + std::to_string(gid) + " is out of range");
        gids->push_back(uint32_t(gid));
    }
    if (!refuse_shapes(node, owner, gids != nullptr, error) || !read_double(node, "x", owner, o.x, error) ||
        !read_double(node, "y", owner, o.y, error) || !read_double(node, "width", owner, o.width, error) ||
        !read_double(node, "height", owner, o.height, error))
        return false;
    // A <point/> child makes the object a point, whatever its width and height said;
    // add_tmx_object_group writes points the same way.
    if (node.child("point")) o.width = o.height = 0;
    return read_tmx_properties(node, owner, o.properties, error);
}

}  // namespace

void add_tmx_properties(pugi::xml_node parent, const Properties& properties) {
    if (properties.empty()) return;
    pugi::xml_node list = parent.append_child("properties");
    for (const Property& p : properties) {
        pugi::xml_node node = list.append_child("property");
        node.append_attribute("name") = p.name.c_str();
        // String is the type Tiled assumes when none is given, so it is left out.
        if (p.type != PropertyType::String) node.append_attribute("type") = property_type_name(p.type);
        node.append_attribute("value") = p.value.c_str();
    }
}

void add_tmx_object_group(pugi::xml_node map, const Layer& group, int64_t layer_id) {
    pugi::xml_node node = map.append_child("objectgroup");
    node.append_attribute("id") = static_cast<long long>(layer_id);
    node.append_attribute("name") = group.name.c_str();
    if (!group.visible) node.append_attribute("visible") = 0;
    for (const MapObject& o : group.objects) {
        pugi::xml_node object = node.append_child("object");
        object.append_attribute("id") = o.id;
        if (!o.name.empty()) object.append_attribute("name") = o.name.c_str();
        if (!o.type.empty()) object.append_attribute("type") = o.type.c_str();
        object.append_attribute("x") = number_text(o.x).c_str();
        object.append_attribute("y") = number_text(o.y).c_str();
        // Zero width and height together mark a point: its sizes are left out and <point/> follows
        // its properties.
        const bool point = o.width == 0 && o.height == 0;
        if (!point) {
            object.append_attribute("width") = number_text(o.width).c_str();
            object.append_attribute("height") = number_text(o.height).c_str();
        }
        add_tmx_properties(object, o.properties);
        if (point) object.append_child("point");
    }
}

bool read_tmx_properties(pugi::xml_node parent, const std::string& owner, Properties& out, std::string& error) {
    for (pugi::xml_node list : parent.children("properties"))
        for (pugi::xml_node node : list.children("property")) {
            Property p;
            p.name = node.attribute("name").value();
            // No type attribute means string, matching how add_tmx_properties writes strings.
            const char* type = node.attribute("type") ? node.attribute("type").value() : "string";
            const std::optional<PropertyType> known = property_type_named(type);
            if (!known)
                return fail(error, owner + " property " + quoted_excerpt(p.name) + " has type " + quoted_excerpt(type) +
                                       ", which cannot be held");
            p.type = *known;
            // Tiled writes a value with line ends as the element's text.
            p.value = node.attribute("value") ? node.attribute("value").value() : node.child_value();
            out.push_back(std::move(p));
            // The limit is checked after adding, so the property that goes past kMaxProperties is
            // refused. Every <properties> list of the parent counts, together with whatever `out`
            // already held.
            if (out.size() > kMaxProperties)
                return fail(error, owner + " has more than " + std::to_string(kMaxProperties) + " properties");
        }
    return true;
}

bool read_tmx_object_group(pugi::xml_node node, Layer& out, std::string& error, std::vector<uint32_t>* tile_gids) {
    out.name = node.attribute("name").value();
    for (pugi::xml_node child : node.children("object")) {
        // Checked before adding, so a group holds at most kMaxObjects objects.
        if (out.objects.size() >= kMaxObjects)
            return fail(error, "more than " + std::to_string(kMaxObjects) + " objects");
        out.objects.emplace_back();
        if (!read_object(child, out.objects.back(), tile_gids, error)) return false;
    }
    return true;
}
