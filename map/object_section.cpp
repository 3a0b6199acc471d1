/*
 * Writes a map's object layers and properties as the text section its header describes, and reads
 * that section back. object_section walks the layer stack in order: map properties first, then for
 * each object layer a group line followed by its objects, each trailed by its properties.
 * SectionReader takes lines from SectionLines one at a time and appends groups and objects to the
 * map as they come. Only after the end line does it run check_map_objects over the whole map,
 * which also rewrites property values into their canonical form.
 */
#include "map/object_section.h"

#include <charconv>
#include <cstdint>
#include <string_view>

#include "base/one_line.h"
#include "base/refusal.h"
#include "map/object_checks.h"

namespace {

// ---- writing ----

void put_number(std::string& out, double v) {
    char text[32];
    out += ' ';
    out.append(text, std::to_chars(text, text + sizeof text, v).ptr);
}

void put_properties(std::string& out, const char* record, const Properties& list) {
    for (const Property& p : list) {
        out += record;
        out += ' ';
        out += property_type_name(p.type);
        put_string(out, p.name);
        put_string(out, p.value);
        out += '\n';
    }
}

// ---- reading ----

class SectionReader {
public:
    SectionReader(NumberReader& in, TileMap& map, std::string& error)
        : lines_(in, "objects", error), map_(map), error_(error) {}

    bool read() {
        bool ended = false;
        while (lines_.next()) {
            const std::string& line = lines_.line();
            if (ended && line.empty()) continue;  // blank lines to the end of the file
            if (ended) return refuse("text after the end line");
            Fields f(line);
            std::string_view record;
            f.word(record);
            // An end line with more fields after it is not an end line and falls through to the
            // unknown-record refusal.
            if (record == "end" && f.done()) ended = true;
            else if (record == "map-property") {
                // Map properties must all come before the first group, the order object_section
                // writes them in.
                if (groups_ > 0) return refuse("a map property after the first group");
                if (!property(f, map_.properties)) return false;
            } else if (record == "group") {
                // The group is pushed before its name is read, so that objects that follow attach
                // to it; a refused line ends the read anyway.
                map_.stack.push_back(object_layer(""));
                group_ = &map_.stack.back();
                ++groups_;
                if (!f.string(group_->name)) return bad_field(f, "group name");
                if (!at_end(f)) return false;
            } else if (record == "object") {
                if (!object(f)) return false;
            } else if (record == "property") {
                // A property belongs to the last object of the last group read, so a group without
                // objects cannot take one.
                if (!group_ || group_->objects.empty()) return refuse("a property before any object");
                if (!property(f, group_->objects.back().properties)) return false;
            } else {
                return refuse("unknown record " + quoted_excerpt(record));
            }
        }
        if (!ended) return lines_.ends_early();
        std::string why;
        // Names, values, ids and places are checked here, over the whole map, once every record is
        // in place, with the section named in the reason.
        if (!check_map_objects(map_, why)) return fail(error_, "objects section: " + why);
        return true;
    }

private:
    bool refuse(const std::string& why) { return lines_.refuse(why); }
    bool bad_field(const Fields& f, const char* name) { return lines_.bad_field(f, name); }
    bool at_end(const Fields& f) { return lines_.at_end(f); }

    bool property(Fields& f, Properties& list) {
        // The count is checked before the new property is built, so a list stops at
        // kMaxProperties.
        if (list.size() >= kMaxProperties)
            return refuse("more than " + std::to_string(kMaxProperties) + " properties");
        Property p;
        std::string_view type;
        if (!f.word(type)) return bad_field(f, "type");
        const std::optional<PropertyType> known = property_type_named(type);
        if (!known) return refuse("field 2 (type): unknown type " + quoted_excerpt(type));
        p.type = *known;
        if (!f.string(p.name)) return bad_field(f, "name");
        if (!f.string(p.value)) return bad_field(f, "value");
        if (!at_end(f)) return false;
        list.push_back(std::move(p));
        return true;
    }

    bool object(Fields& f) {
        if (!group_) return refuse("an object before any group");
        // objects_ counts across all groups, the same map-wide limit that check_map_objects
        // applies.
        if (objects_ >= kMaxObjects) return refuse("more than " + std::to_string(kMaxObjects) + " objects");
        MapObject o;
        if (!f.integer(o.id)) return bad_field(f, "id");
        if (!f.number(o.x)) return bad_field(f, "x");
        if (!f.number(o.y)) return bad_field(f, "y");
        if (!f.number(o.width)) return bad_field(f, "width");
        if (!f.number(o.height)) return bad_field(f, "height");
        if (!f.string(o.name)) return bad_field(f, "name");
        if (!f.string(o.type)) return bad_field(f, "class");
        if (!at_end(f)) return false;
        group_->objects.push_back(std::move(o));
        ++objects_;
        return true;
    }

    SectionLines lines_;
    TileMap& map_;
    std::string& error_;
    size_t objects_ = 0;
    size_t groups_ = 0;
    Layer* group_ = nullptr;  // the last group read, the top of the stack
};

}  // namespace

bool has_object_section(const TileMap& map) {
    // Any map property, or any object layer even when it is empty, makes the section needed.
    bool any = !map.properties.empty();
    for_each_object_layer(map, [&](const Layer&) { any = true; });
    return any;
}

std::string object_section(const TileMap& map) {
    std::string out = "\n";
    out += kObjectSectionHeader;
    out += '\n';
    put_properties(out, "map-property", map.properties);
    for (const Layer& g : map.stack) {
        if (g.kind != LayerKind::Objects) continue;
        out += "group";
        put_string(out, g.name);
        out += '\n';
        for (const MapObject& o : g.objects) {
            out += "object ";
            out += std::to_string(o.id);
            for (double v : {o.x, o.y, o.width, o.height}) put_number(out, v);
            put_string(out, o.name);
            put_string(out, o.type);
            out += '\n';
            put_properties(out, "property", o.properties);
        }
    }
    out += "end\n";
    return out;
}

bool read_object_section(NumberReader& in, std::string_view header, TileMap& map, std::string& error) {
    // The header is checked before any line is read, so a mismatch refuses without reading
    // further.
    return check_section_header(header, kObjectSectionWord, "objects", error) && SectionReader(in, map, error).read();
}
