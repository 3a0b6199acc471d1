// Object groups and properties through TMX and JSON.
#include <gtest/gtest.h>

#include <string>

#include "formats/tiled/tiled_file.h"
#include "tests/support/object_maps.h"
#include "tests/support/same_map.h"

namespace {

// Shared export settings: the two image names become the tileset image sources, and layer data is
// written as CSV.
const TiledExportOptions kExport{"sheet.png", "flag.png", LayerEncoding::csv};

// A small map with one placed tile and one flag set, so an export carries both tile data and flag
// data next to the object layers the tests add.
TileMap small_map() {
    TileMap map;
    map.set_size(2, 3, 2);
    map.tile_size = 16;
    map.tiles[1].index = 5;
    map.tiles[7].flags[0] = true;
    return map;
}

// Drops the unmapped count that write_tiled reports through its last argument; these tests only
// look at the text.
std::string exported(const TileMap& map, TiledFormat format) {
    int64_t unmapped = 0;
    return write_tiled(map, format, kExport, unmapped);
}

// Replaces only the first occurrence of from. A miss is recorded as a test failure, but the text
// comes back unchanged so the caller's own assertions still run and show what went wrong.
std::string edited(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// Only a label for SCOPED_TRACE, so a failure says which format was being read.
const char* name_of(TiledFormat f) { return f == TiledFormat::tmx ? "tmx" : "json"; }

}  // namespace

// Two formats times two object maps gives four round trips. The maps come from the test support
// helpers; same_map must find every object and property back after write then read.
TEST(TiledObjects, EveryTypeAndHostileStringRoundTripsInBothFormats) {
    for (TiledFormat format : {TiledFormat::tmx, TiledFormat::json})
        for (const TileMap& map : {with_objects(small_map()), with_longest_objects(small_map())}) {
            SCOPED_TRACE(name_of(format));
            TileMap back;
            std::string error;
            ASSERT_TRUE(read_tiled(exported(map, format), format, "", back, error)) << error;
            EXPECT_TRUE(same_map(back, map));
        }
}

TEST(TiledObjects, WritesTiledsObjectGroupForm) {
    // test_object takes id, x, y, width and height, as the expected text below shows: object 4
    // sits at 16,8 with no size and object 9 is 32 by 16 at the origin.
    TileMap map = small_map();
    set_object_layers(map, {object_layer("spawns", {test_object(4, 16, 8, 0, 0), test_object(9, 0, 0, 32, 16)})});
    object_layer_at(map, 0).objects[0].name = "start";
    object_layer_at(map, 0).objects[0].type = "player";
    object_layer_at(map, 0).objects[0].properties = {{"hp", PropertyType::Int, "3"}, {"who", PropertyType::String, "a\nb"}};
    map.properties = {{"gravity", PropertyType::Float, "0.5"}};
    // Each fragment is searched on its own, so the checks hold wherever the writer puts whitespace
    // outside these spans. The map property is written before any layer, nextobjectid 10 is one
    // above the highest id 9, a zero-sized object becomes a point, and a string property carries
    // no type attribute and has its newline written as a character reference.
    const std::string tmx = exported(map, TiledFormat::tmx);
    for (const char* part : {"nextlayerid=\"5\" nextobjectid=\"10\">\n <properties>\n  <property name=\"gravity\" type=\"float\" value=\"0.5\" />",
                             "<objectgroup id=\"4\" name=\"spawns\">\n  <object id=\"4\" name=\"start\" type=\"player\" x=\"16\" y=\"8\">",
                             "<property name=\"hp\" type=\"int\" value=\"3\" />", "<property name=\"who\" value=\"a&#10;b\" />",
                             "</properties>\n   <point />\n  </object>",
                             "<object id=\"9\" x=\"0\" y=\"0\" width=\"32\" height=\"16\" />"})
        EXPECT_NE(tmx.find(part), std::string::npos) << part << "\n" << tmx;
    // In JSON the int and float values come out as numbers, not strings, and a zero-sized object
    // gets "point":true.
    const std::string json = exported(map, TiledFormat::json);
    for (const char* part : {R"("name":"start","point":true,"properties":[{"name":"hp","type":"int","value":3})",
                             R"({"draworder":"topdown","id":4,"name":"spawns","objects":[)", R"("nextobjectid":10)",
                             R"("properties":[{"name":"gravity","type":"float","value":0.5}])"})
        EXPECT_NE(json.find(part), std::string::npos) << part << "\n" << json;
}

TEST(TiledObjects, ReadsWhatTiledWrites) {
    // The groups are spliced in just before </map>, after the exported tile layers. They use
    // Tiled's class attribute, a property whose value is the element text across two lines, a
    // colour without alpha, an object with no id, and an empty self-closing group.
    const std::string tmx = edited(exported(small_map(), TiledFormat::tmx), "</map>", R"(<objectgroup id="9" name="a">
  <object id="3" name="n" class="c" x="1.5" y="2">
   <properties><property name="text">line 1
line 2</property><property name="c" type="color" value="#FF0000"/></properties>
   <point/>
  </object>
  <object x="4" y="5" width="6" height="7"/>
 </objectgroup>
 <objectgroup id="10" name="empty"/>
</map>)");
    TileMap map;
    std::string error;
    ASSERT_TRUE(read_tiled(tmx, TiledFormat::tmx, "", map, error)) << error;
    ASSERT_EQ(object_layers_of(map).size(), 2u);  // the empty group is kept, as Tiled keeps it
    EXPECT_TRUE(object_layer_at(map, 1).objects.empty());
    const auto& objects = object_layer_at(map, 0).objects;
    ASSERT_EQ(objects.size(), 2u);
    // class is read into the type field.
    EXPECT_EQ(objects[0].type, "c");
    EXPECT_EQ(objects[0].x, 1.5);
    EXPECT_EQ(objects[0].properties[0].value, "line 1\nline 2");
    // #FF0000 is held with an alpha byte in front and in lower case.
    EXPECT_EQ(objects[0].properties[1].value, "#ffff0000");
    // 4 is one above the only id given in the file, 3.
    EXPECT_EQ(objects[1].id, 4);  // none given: a fresh one
    EXPECT_EQ(objects[1].height, 7);
}

// Each case below puts one object, or a pair of them, into a group named "g" and expects the whole
// read to fail.
TEST(TiledObjects, RefusesWhatTheEditorCannotHold) {
    const struct {
        const char* object;  // TMX, then JSON
        const char* reason;
    } tmx_cases[] = {
        {R"(<object id="2"><polygon points="0,0 1,1"/></object>)", "object 2 is a polygon"},
        {R"(<object id="2" name="p"><polyline points="0,0 1,1"/></object>)", "object \"p\" is a polyline"},
        {R"(<object id="2"><ellipse/></object>)", "object 2 is an ellipse"},
        {R"(<object id="2"><text>hi</text></object>)", "object 2 is a text"},
        {R"(<object id="2" gid="1"/>)", "object 2 is a tile object"},
        {R"(<object id="2" rotation="90"/>)", "object 2 is rotated"},
        {R"(<object id="2" template="t.tx"/>)", "object 2 uses an object template"},
        {R"(<object id="2" x="1px"/>)", "object 2 attribute x=\"1px\" is not a number"},
        {R"(<object id="2"><properties><property name="o" type="object" value="1"/></properties></object>)",
         "object 2 property \"o\" has type \"object\", which cannot be held"},
        {R"(<object id="2"><properties><property name="i" type="int" value="x"/></properties></object>)",
         "an int value \"x\" is not a 32-bit whole number"},
        {R"(<object id="2"/><object id="2"/>)", "two objects have id 2"},
        {R"(<object id="2147483647"/><object/>)", "an object has no id, and none is left after 2147483647"},
    };
    // map starts as small_map() and must still equal it after the failed read, so a refused file
    // leaves the caller's map untouched.
    for (const auto& c : tmx_cases) {
        TileMap map = small_map();
        std::string error;
        // The spliced group has no id attribute.
        const std::string text = edited(exported(small_map(), TiledFormat::tmx), "</map>",
                                        std::string("<objectgroup name=\"g\">") + c.object + "</objectgroup></map>");
        EXPECT_FALSE(read_tiled(text, TiledFormat::tmx, "", map, error)) << c.object;
        // The reason is matched as a substring of the full error. Objects with a name are reported
        // by that name, and the others by their id.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_TRUE(same_map(map, small_map()));
    }
    // The JSON table covers the same shapes as TMX, plus type strictness that TMX cannot show: an
    // int given as the string "3" or a bool given as 1 is refused. A control character in a name
    // is refused too.
    const struct {
        const char* object;
        const char* reason;
    } json_cases[] = {
        {R"({"id":2,"polygon":[]})", "object 2 is a polygon"},
        {R"({"id":2,"name":"p","polyline":[]})", "object \"p\" is a polyline"},
        {R"({"id":2,"ellipse":true})", "object 2 is an ellipse"},
        {R"({"id":2,"text":{"text":"hi"}})", "object 2 is a text"},
        {R"({"id":2,"gid":1})", "object 2 is a tile object"},
        {R"({"id":2,"rotation":45.5})", "object 2 is rotated"},
        {R"({"id":2,"template":"t.tj"})", "object 2 uses an object template"},
        {R"({"id":2,"x":"1"})", "object 2 field \"x\" is not a number"},
        {R"({"id":2,"properties":[{"name":"i","type":"int","value":"3"}]})",
         "object 2 property \"i\" has a value that is not of its type \"int\""},
        {R"({"id":2,"properties":[{"name":"b","type":"bool","value":1}]})", "not of its type \"bool\""},
        {R"({"id":2,"properties":[{"name":"c","type":"class","value":{}}]})", "has type \"class\", which cannot be held"},
        {R"({"id":2,"name":"\u0001"})", "a name holds a control character"},
        {R"({"id":2147483646},{},{})", "an object has no id, and none is left after 2147483647"},
    };
    // The new group is appended as the last element of the layers array. This depends on the
    // writer putting "nextlayerid" straight after the closing bracket of that array.
    for (const auto& c : json_cases) {
        TileMap map = small_map();
        std::string error;
        const std::string text = edited(exported(small_map(), TiledFormat::json), R"(],"nextlayerid")",
                                        std::string(R"(,{"type":"objectgroup","name":"g","objects":[)") + c.object +
                                            R"(]}],"nextlayerid")");
        EXPECT_FALSE(read_tiled(text, TiledFormat::json, "", map, error)) << c.object;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_TRUE(same_map(map, small_map()));
    }
}
