#include "map/object_section.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "map/map_file.h"
#include "map/object_checks.h"
#include "tests/support/file_bytes.h"
#include "tests/support/object_maps.h"
#include "tests/support/same_map.h"
#include "tests/support/scratch_dir.h"

namespace {

// Two layers of 3 by 2 cells with tile size 8. The expected bytes below show tiles[1] written
// third and tiles[7] ninth: that is x 1, y 0 of each layer in the file's column-by-column order.
TileMap small_map() {
    TileMap map;
    map.set_size(2, 3, 2);
    map.tile_size = 8;
    map.tiles[1].index = 5;
    map.tiles[7].flags[0] = true;
    return map;
}

MapObject object(int32_t id, double x, double y, double w, double h) { return test_object(id, x, y, w, h); }

class ObjectSectionTest : public testing::Test {
protected:
    std::string path(const std::string& name) const { return dir_ / name; }
    std::string saved(const TileMap& map) {
        std::string error;
        EXPECT_TRUE(write_map(map, path("out.map"), error)) << error;
        return read_file(path("out.map"));
    }
    TileMap round_trip(const TileMap& map) {
        saved(map);
        TileMap back;
        std::string error;
        EXPECT_TRUE(read_map(path("out.map"), back, error)) << error;
        return back;
    }
    // The reason a load of `text` gives; the map it was to replace stays as it was.
    std::string refusal(const std::string& text) {
        write_file(path("in.map"), text);
        TileMap map = small_map();
        std::string error;
        EXPECT_FALSE(read_map(path("in.map"), map, error));
        EXPECT_TRUE(same_map(map, small_map()));
        // A reason must stay on a single line.
        EXPECT_EQ(error.find('\n'), std::string::npos);
        return error;
    }
    ScratchDir dir_;
};

TEST_F(ObjectSectionTest, EveryTypeAndHostileStringRoundTrips) {
    // Each map must pass check_map_objects first, so the round trip is only asked of maps the
    // checks accept.
    for (const TileMap& map : {with_objects(small_map()), with_longest_objects(small_map())}) {
        std::string error;
        TileMap checked = map;
        ASSERT_TRUE(check_map_objects(checked, error)) << error;
        EXPECT_TRUE(same_map(round_trip(map), map));
    }
}

TEST_F(ObjectSectionTest, WithoutObjectsTheFileIsTheCellsAlone) {
    TileMap map = small_map();
    const std::string cells = saved(map);
    EXPECT_EQ(cells, "3\n2\n2\n8\n-1 0 0 -1 0 0 5 0 0 -1 0 0 -1 0 0 -1 0 0 -1 0 0 -1 0 0 -1 1 0 -1 0 0 -1 0 0 -1 0 0 ");
    set_object_layers(map, {object_layer("empty")});  // an empty object layer is kept
    // An empty layer still writes its section: a blank line, the header, the group line and end.
    EXPECT_EQ(saved(map), cells + "\ntilemap-objects 1\ngroup \"empty\"\nend\n");
    EXPECT_TRUE(same_map(round_trip(map), map));
    // With objects, the cells come first, as they always did, so earlier builds read them.
    const std::string with = saved(with_objects(small_map()));
    // The 19 bytes are "\n" + "tilemap-objects 1" + "\n", that is 1 + 17 + 1.
    EXPECT_EQ(with.substr(0, cells.size()), cells);
    EXPECT_EQ(with.substr(cells.size(), 19), "\ntilemap-objects 1\n");
}

TEST_F(ObjectSectionTest, OtherTextAfterTheCellsIsIgnoredAsBefore) {
    const std::string cells = saved(small_map());
    // None of these tails is the exact header on the line right after the cells: one has a blank
    // line and spaces first, another a different word. So each is ignored.
    for (const std::string tail : {"junk", "\n\n  tilemap-objects 2\nobject", "\ntilemap-objects-old 2\n"}) {
        write_file(path("in.map"), cells + tail);
        TileMap map;
        std::string error;
        EXPECT_TRUE(read_map(path("in.map"), map, error)) << tail;
        EXPECT_TRUE(same_map(map, small_map())) << tail;
    }
}

TEST_F(ObjectSectionTest, ValuesTakeTheirTypesOneForm) {
    const struct {
        PropertyType type;
        const char *in, *out;
    } cases[] = {
        {PropertyType::Int, "+007", "7"},          {PropertyType::Float, "1e3", "1000"},
        {PropertyType::Float, "-0.50", "-0.5"},    {PropertyType::Color, "#FF00aa", "#ffff00aa"},
        {PropertyType::Color, "", ""},             {PropertyType::File, " a/../b ", " a/../b "},
    };
    // Each value must come out in its one form. Plus signs and leading zeros are dropped and
    // floats are written short. A six-digit colour gains an ff alpha in front and goes lower case,
    // an empty colour stays empty, and a file path is kept exactly, spaces and all.
    for (const auto& c : cases) {
        std::string out, error;
        EXPECT_TRUE(canonical_value(c.type, c.in, out, error)) << c.in << ": " << error;
        EXPECT_EQ(out, c.out);
    }
    // Ints past 32 bits, with a point or empty are refused, as are infinite, NaN or overflowing
    // floats, bools written "True" or "1", and colours with five digits or a name; each must give
    // a reason.
    for (const auto& [type, bad] : std::vector<std::pair<PropertyType, const char*>>{
             {PropertyType::Int, "2147483648"}, {PropertyType::Int, "1.0"}, {PropertyType::Int, ""},
             {PropertyType::Float, "inf"}, {PropertyType::Float, "nan"}, {PropertyType::Float, "1e999"},
             {PropertyType::Bool, "True"}, {PropertyType::Bool, "1"}, {PropertyType::Color, "#12345"},
             {PropertyType::Color, "red"}}) {
        std::string out, error;
        EXPECT_FALSE(canonical_value(type, bad, out, error)) << bad;
        EXPECT_FALSE(error.empty());
    }
}

TEST_F(ObjectSectionTest, LimitsJustUnderAndOver) {
    // Returns "" when the map passes, else the reason; the map is taken by value, so each check
    // works on its own copy.
    const auto check = [](TileMap map) {
        std::string error;
        return check_map_objects(map, error) ? std::string() : error;
    };
    TileMap map = small_map();
    set_object_layers(map, {object_layer("g")});
    // Ids 1 to kMaxObjects fill the layer exactly to the limit; the next push makes 65537.
    for (int32_t i = 1; i <= int32_t(kMaxObjects); ++i) object_layer_at(map, 0).objects.push_back(object(i, 0, 0, 0, 0));
    EXPECT_EQ(check(map), "");
    object_layer_at(map, 0).objects.push_back(object(int32_t(kMaxObjects) + 1, 0, 0, 0, 0));
    EXPECT_NE(check(map).find("65537 objects, over the limit of 65536"), std::string::npos);
    // Once the count is over the limit, next_object_id gives 0.
    EXPECT_EQ(next_object_id(map), 0);

    const struct {
        void (*change)(MapObject&);
        const char* reason;  // "" for just under a limit
    } cases[] = {
        {[](MapObject& o) { o.name.assign(kMaxNameBytes, 'x'); }, ""},
        {[](MapObject& o) { o.name.assign(kMaxNameBytes + 1, 'x'); }, "a name of 256 bytes is over the limit of 255"},
        {[](MapObject& o) { o.type.assign(kMaxNameBytes + 1, 'x'); }, "a class of 256 bytes"},
        {[](MapObject& o) { o.properties.resize(kMaxProperties); }, ""},
        {[](MapObject& o) { o.properties.resize(kMaxProperties + 1); }, "65 properties, over the limit of 64"},
        {[](MapObject& o) { o.properties = {{"v", PropertyType::String, std::string(kMaxValueBytes, 'v')}}; }, ""},
        {[](MapObject& o) { o.properties = {{"v", PropertyType::String, std::string(kMaxValueBytes + 1, 'v')}}; },
         "property \"v\": a value of 4097 bytes is over the limit of 4096"},
        {[](MapObject& o) { o.properties = {{"v", PropertyType::String, "\x01"}}; }, "a value holds a control character"},
        {[](MapObject& o) { o.name = "a\tb"; }, "a name holds a control character"},
        {[](MapObject& o) { o.name = "\xc3"; }, "a name is not valid UTF-8"},
        {[](MapObject& o) { o.type = "\xed\xa0\x80"; }, "a class is not valid UTF-8"},
        {[](MapObject& o) { o.name = "\xc0\xaf"; }, "not valid UTF-8"},
        {[](MapObject& o) { o.id = 0; }, "an object has id 0, not above 0"},
        {[](MapObject& o) { o.x = -1e9 - 1; }, "object 1 lies beyond 1000000000 pixels"},
        {[](MapObject& o) { o.width = -1; }, "object 1 has a negative size"},
    };
    // Each case changes the single object, id 1, in a fresh map; an empty reason means the change
    // sits just under a limit and must pass.
    for (const auto& c : cases) {
        TileMap one = small_map();
        set_object_layers(one, {object_layer("g", {object(1, 0, 0, 0, 0)})});
        c.change(object_layer_at(one, 0).objects[0]);
        const std::string got = check(one);
        if (!*c.reason) EXPECT_EQ(got, "");
        else EXPECT_NE(got.find(c.reason), std::string::npos) << got;
    }
}

TEST_F(ObjectSectionTest, MalformedSectionsRefuseTheLoadWithLineAndField) {
    const std::string cells = saved(small_map()) + "\ntilemap-objects 1\n";
    const struct {
        const char* section;
        const char* reason;
    } cases[] = {
        {"", "objects section ends early, before its end line"},
        {"group \"g\"\n", "ends early"},
        {"end\nend\n", "objects section line 3: text after the end line"},
        {"thing\nend\n", "line 2: unknown record \"thing\""},
        {"object 1 0 0 0 0 \"\" \"\"\nend\n", "line 2: an object before any group"},
        {"group \"g\"\nproperty int \"a\" \"1\"\nend\n", "line 3: a property before any object"},
        {"group \"g\"\nobject x 0 0 0 0 \"\" \"\"\nend\n", "line 3: field 2 (id) is malformed"},
        {"group \"g\"\nobject 1 0 0,5 0 0 \"\" \"\"\nend\n", "line 3: field 4 (y) is malformed"},
        {"group \"g\"\nobject 1 0 0 0 0 \"\" \"\" x\nend\n", "line 3: field 9: text after the last field"},
        {"group \"g\"\nobject 1 0 0 0 0 \"a\\q\" \"\"\nend\n", "line 3: field 7 (name) is malformed"},
        {"group \"g\"\nobject 1 0 0 0 0 \"\" \"\nend\n", "line 3: field 8 (class) is malformed"},
        {"group \"g\"\nobject 1 0 0 0 0 \"\" \"\"\nproperty vector \"a\" \"1\"\nend\n",
         "line 4: field 2 (type): unknown type \"vector\""},
        {"group \"g\"\nobject 1 0 0 0 0 \"\" \"\"\nproperty int \"a\" \"one\"\nend\n",
         "objects section: object 1, property \"a\": an int value \"one\" is not a 32-bit whole number"},
        {"group \"g\"\nobject 1 0 0 0 0 \"\" \"\"\nobject 1 0 0 0 0 \"\" \"\"\nend\n", "two objects have id 1"},
        {"group \"g\"\nmap-property int \"a\" \"1\"\nend\n", "line 3: a map property after the first group"},
        {"group \"g\tx\"\nend\n", "line 2: field 2 (group name) is malformed"},
        {"group \"g\"\nend\n\n \t\r\nx\n", "line 6: text after the end line"},
        {"group \"g\"\n\nend\n", "line 3: unknown record \"\""},
    };
    for (const auto& c : cases) {
        const std::string got = refusal(cells + c.section);
        EXPECT_NE(got.find(c.reason), std::string::npos) << c.section << " gave: " << got;
    }
    std::string many = "group \"g\"\nobject 1 0 0 0 0 \"\" \"\"\n";
    for (size_t i = 0; i <= kMaxProperties; ++i) many += "property int \"a\" \"1\"\n";
    EXPECT_NE(refusal(cells + many + "end\n").find("line 68: more than 64 properties"), std::string::npos);
    // A group name of kMaxSectionLine bytes plus its quotes makes the line longer than
    // kMaxSectionLine, and the refusal names field 2.
    EXPECT_NE(refusal(cells + "group \"" + std::string(kMaxSectionLine, 'g') + "\"\nend\n").find("line 2: field 2"),
              std::string::npos);
    // White space is dropped from a line's end only when the whole line was read.
    EXPECT_NE(refusal(cells + "group \"g\"" + std::string(kMaxSectionLine, ' ') + "x\nend\n").find("line 2: field 3"),
              std::string::npos);
    EXPECT_NE(refusal(cells + "end\n" + std::string(kMaxSectionLine + 1, ' ') + "x\n").find("line 3: text after the end"),
              std::string::npos);
}

// The search resumes after the inserted text, so a replacement that contains from, as "\r\n"
// contains "\n", is not matched again.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The editor loads and saves through load_map and save_map.
TEST_F(ObjectSectionTest, LineEndsAndTrailingWhiteSpaceLoadEveryObjectAndSaveTheOneForm) {
    TileMap map = with_objects(small_map());
    // The value's own spaces, tab, CR and LF sit inside its quotes and must survive the white
    // space dropped from line ends.
    map.properties.push_back({"pad", PropertyType::String, "  spaces \t\r\n  "});
    const std::string canonical = saved(map);
    const std::string crlf = replaced(canonical, "\n", "\r\n");
    const struct {
        const char* name;
        std::string text;
    } variants[] = {
        {"CR LF throughout", crlf},
        {"a space after the header", replaced(canonical, "tilemap-objects 1\n", "tilemap-objects 1 \n")},
        {"spaces and tabs after every line", replaced(canonical, "\n", " \t\t \n")},
        {"CR LF after spaces and tabs", replaced(canonical, "\n", "\t \r\n")},
        {"blank lines after the end", canonical + "\n  \n\t\n \t"},
        {"CR LF blank lines after the end", crlf + "\r\n \r\n\r\n"},
    };
    for (const auto& v : variants) {
        write_file(path("in.map"), v.text);
        TileMap back;
        ASSERT_TRUE(load_map(path("in.map").c_str(), back)) << v.name;
        EXPECT_TRUE(same_map(back, map)) << v.name;
        // Saving what was loaded must give back the canonical bytes, so every variant comes back
        // to one form.
        ASSERT_TRUE(save_map(back, path("in.map").c_str())) << v.name;
        EXPECT_EQ(read_file(path("in.map")), canonical) << v.name;
    }
}

TEST_F(ObjectSectionTest, AnotherVersionOrAMalformedHeaderRefusesTheLoad) {
    const std::string cells = saved(small_map()) + "\n";
    // The version is read even with no line end or with white space after it, so a newer section
    // is refused by its version and not as malformed.
    const std::string version_2 = "the objects section is version 2; this build reads version 1";
    const struct {
        const char* section;
        std::string reason;
    } cases[] = {
        {"tilemap-objects 2\nend\n", version_2},
        {"tilemap-objects 2\r\ngroup \"g\"\r\n", version_2},
        {"tilemap-objects 2", version_2},
        {"tilemap-objects 10 \t\nend\n", "the objects section is version 10; this build reads version 1"},
        {"tilemap-objects 1x\nend\n", "objects section line 1: the header \"tilemap-objects 1x\" is not \"tilemap-objects 1\""},
        {"tilemap-objects\nend\n", "the header \"tilemap-objects\" is not"},
        {"tilemap-objects  1\nend\n", "the header \"tilemap-objects  1\" is not"},
        {"tilemap-objects\t1\nend\n", "the header \"tilemap-objects?1\" is not"},
        {"tilemap-objects 1 1\nend\n", "the header \"tilemap-objects 1 1\" is not"},
        {"tilemap-objects -1\nend\n", "the header \"tilemap-objects -1\" is not"},
    };
    // The header must be exactly "tilemap-objects", one space and digits. A missing, doubled or
    // tab separator, an extra word, a sign or a trailing letter makes it malformed; the tab shows
    // as "?" in the reason.
    for (const auto& c : cases) {
        const std::string got = refusal(cells + c.section);
        EXPECT_NE(got.find(c.reason), std::string::npos) << c.section << " gave: " << got;
    }
    // A version of kMaxSectionLine nines must give a reason under 100 bytes, so the header is not
    // copied into it whole.
    const std::string got = refusal(cells + "tilemap-objects " + std::string(kMaxSectionLine, '9') + "\nend\n");
    EXPECT_LT(got.size(), 100u) << got;
}

}  // namespace
