#include "map/object_section.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string_view>

#include "base/one_line.h"
#include "base/refusal.h"
#include "map/object_checks.h"

namespace {

// ---- writing ----

void put_string(std::string& out, const std::string& s) {
    out += ' ';
    out += '"';
    for (char c : s) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '"': out += "\\\""; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default: out += c;
        }
    }
    out += '"';
}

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

// The fields of one line, taken from the left.
class Fields {
public:
    explicit Fields(std::string_view line) : rest_(line) {}
    int taken() const { return taken_; }
    bool done() const { return rest_.empty(); }

    bool word(std::string_view& w) {
        if (!start()) return false;
        const size_t end = rest_.find(' ');
        w = rest_.substr(0, end);
        rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end);
        return !w.empty();
    }
    bool number(double& v) {
        std::string_view w;
        if (!word(w)) return false;
        const std::from_chars_result got = std::from_chars(w.data(), w.data() + w.size(), v);
        return got.ptr == w.data() + w.size() && got.ec == std::errc();
    }
    bool id(int32_t& v) {
        std::string_view w;
        if (!word(w)) return false;
        const std::from_chars_result got = std::from_chars(w.data(), w.data() + w.size(), v);
        return got.ptr == w.data() + w.size() && got.ec == std::errc();
    }
    bool string(std::string& s) {
        if (!start() || rest_.empty() || rest_[0] != '"') return false;
        s.clear();
        size_t i = 1;
        for (; i < rest_.size() && rest_[i] != '"'; ++i) {
            char c = rest_[i];
            if ((unsigned char)c < 0x20) return false;  // raw control characters are escaped
            if (c == '\\') {
                if (++i == rest_.size()) return false;
                switch (rest_[i]) {
                    case '\\': c = '\\'; break;
                    case '"': c = '"'; break;
                    case 't': c = '\t'; break;
                    case 'n': c = '\n'; break;
                    case 'r': c = '\r'; break;
                    default: return false;
                }
            }
            s += c;
        }
        if (i == rest_.size()) return false;
        rest_.remove_prefix(i + 1);
        return true;
    }

private:
    bool start() {  // one space before every field but the first
        if (taken_++ > 0) {
            if (rest_.empty() || rest_[0] != ' ') return false;
            rest_.remove_prefix(1);
        }
        return true;
    }

    std::string_view rest_;
    int taken_ = 0;
};

constexpr auto is_space = NumberReader::is_space;

bool blank(const std::string& line) {
    return std::all_of(line.begin(), line.end(), is_space);
}

// Drops the white space at the end of a line: the CR of a CR LF line end, or what a text
// editor left. A raw CR is never inside quotes (it is written \r), and every record ends in a
// field that is not white space. A line cut at kMaxSectionLine keeps all it has, so that
// whatever came after the cut is refused rather than lost.
void drop_white_end(std::string& line) {
    if (line.size() <= kMaxSectionLine)
        while (!line.empty() && is_space(line.back())) line.pop_back();
}

constexpr std::string_view kSectionWord = "tilemap-objects";

// Whether the line after the cells is the section's header, of whatever version.
bool names_the_section(std::string_view line) {
    return line.substr(0, kSectionWord.size()) == kSectionWord &&
           (line.size() == kSectionWord.size() || is_space(line[kSectionWord.size()]));
}

bool check_header(std::string_view line, std::string& error) {
    if (line == kObjectSectionHeader) return true;
    const bool spaced = line.size() > kSectionWord.size() + 1 && line[kSectionWord.size()] == ' ';
    const std::string_view version = spaced ? line.substr(kSectionWord.size() + 1) : std::string_view();
    constexpr size_t kShownDigits = 20;
    if (!version.empty() && std::all_of(version.begin(), version.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return fail(error, "the objects section is version " + std::string(version.substr(0, kShownDigits)) +
                               (version.size() > kShownDigits ? "..." : "") + "; this build reads version 1");
    return fail(error, "objects section line 1: the header " + quoted_excerpt(line) + " is not \"" +
                           kObjectSectionHeader + "\"");
}

class SectionReader {
public:
    SectionReader(NumberReader& in, TileMap& map, std::string& error) : in_(in), map_(map), error_(error) {}

    bool read() {
        bool ended = false;
        while (next()) {
            if (ended && line_.empty()) continue;  // blank lines to the end of the file
            if (ended) return refuse("text after the end line");
            Fields f(line_);
            std::string_view record;
            f.word(record);
            if (record == "end" && f.done()) ended = true;
            else if (record == "map-property") {
                if (groups_ > 0) return refuse("a map property after the first group");
                if (!property(f, map_.properties)) return false;
            } else if (record == "group") {
                map_.stack.push_back(object_layer(""));
                group_ = &map_.stack.back();
                ++groups_;
                if (!f.string(group_->name)) return bad_field(f, "group name");
                if (!at_end(f)) return false;
            } else if (record == "object") {
                if (!object(f)) return false;
            } else if (record == "property") {
                if (!group_ || group_->objects.empty()) return refuse("a property before any object");
                if (!property(f, group_->objects.back().properties)) return false;
            } else {
                return refuse("unknown record " + quoted_excerpt(record));
            }
        }
        if (!ended) return fail(error_, "objects section ends early, before its end line");
        std::string why;
        if (!check_map_objects(map_, why)) return fail(error_, "objects section: " + why);
        return true;
    }

private:
    bool next() {
        if (!in_.next_line(line_, kMaxSectionLine)) return false;
        drop_white_end(line_);
        ++number_;
        return true;
    }
    std::string where() const { return "objects section line " + std::to_string(number_); }
    bool refuse(const std::string& why) { return fail(error_, where() + ": " + why); }
    bool bad_field(const Fields& f, const char* name) {
        return refuse("field " + std::to_string(f.taken()) + " (" + name + ") is malformed");
    }
    bool at_end(const Fields& f) {
        return f.done() || refuse("field " + std::to_string(f.taken() + 1) + ": text after the last field");
    }

    bool property(Fields& f, Properties& list) {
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
        if (objects_ >= kMaxObjects) return refuse("more than " + std::to_string(kMaxObjects) + " objects");
        MapObject o;
        if (!f.id(o.id)) return bad_field(f, "id");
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

    NumberReader& in_;
    TileMap& map_;
    std::string& error_;
    std::string line_;
    int64_t number_ = 1;  // of the line read last; the header, read before, is line 1
    size_t objects_ = 0;
    size_t groups_ = 0;
    Layer* group_ = nullptr;  // the last group read, the top of the stack
};

}  // namespace

bool has_object_section(const TileMap& map) {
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

bool read_object_section(NumberReader& in, TileMap& map, std::string& error) {
    std::string line;
    do
        if (!in.next_line(line, kMaxSectionLine)) return true;
    while (blank(line));
    if (!names_the_section(line)) return true;  // something else, ignored as ever
    drop_white_end(line);
    return check_header(line, error) && SectionReader(in, map, error).read();
}
