// The map's stack and its cells' flips through Tiled's TMX and JSON: flipped gids, layer
// names, hidden layers and object layers at their places, out and back in.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "formats/tiled/gid_flips.h"
#include "formats/tiled/tiled_file.h"
#include "tests/support/object_maps.h"
#include "tests/support/same_map.h"

namespace {

// The same export settings as in the object tests.
const TiledExportOptions kExport{"sheet.png", "flag.png", LayerEncoding::csv};
// Tiled's flip bits at the top of a gid: horizontal, vertical and diagonal. The rest of the gid is
// the tile.
constexpr uint32_t kH = 0x80000000u, kV = 0x40000000u, kD = 0x20000000u;

// Three tile layers among object layers (one of them hidden, one empty), every flip, flags.
TileMap stacked_map() {
    TileMap map;
    map.set_size(3, 4, 3);
    map.tile_size = 16;
    // Every fifth cell is empty (index -1) and gets no flips. Indexes i*7%480 stay inside the
    // 480-tile sheet, flips i%8 go through all eight combinations of the three bits, and every
    // third cell carries flag 0.
    for (size_t i = 0; i < map.tiles.size(); ++i) {
        Tile& t = map.tiles[i];
        t.index = i % 5 == 4 ? -1 : int16_t(i * 7 % 480);
        t.flips = t.index < 0 ? 0 : uint8_t(i % 8);
        t.flags[0] = i % 3 == 0;
    }
    map.tile_layer(0).name = "Ground";
    map.tile_layer(1).visible = false;
    // The quote and ampersand in this name must survive escaping in both formats.
    map.tile_layer(2).name = "Roofs \"&\"";
    map.tile_layer(2).visible = false;
    // The inserts apply in order. After the first the stack begins below then tile layer 0, so
    // begin+2 lands the hidden group after tile layer 0, and begin+4 lands the empty group just
    // before the last tile layer.
    Layer hidden = object_layer("between", {test_object(1, 8, 8, 0, 0)});
    hidden.visible = false;
    map.stack.insert(map.stack.begin(), object_layer("below", {test_object(2, 0, 0, 16, 16)}));
    map.stack.insert(map.stack.begin() + 2, hidden);
    map.stack.insert(map.stack.begin() + 4, object_layer("empty"));
    return map;
}

// csv is the default so the stack tests can call this with no encoding, as the object tests do.
std::string exported(const TileMap& map, TiledFormat format, LayerEncoding encoding = LayerEncoding::csv) {
    TiledExportOptions options = kExport;
    options.encoding = encoding;
    int64_t unmapped = 0;
    return write_tiled(map, format, options, unmapped);
}

// A failed read is recorded as a test failure but still returns the map, so the comparison after
// it runs and fails as well.
TileMap read(const std::string& text, TiledFormat format) {
    TileMap map;
    std::string error;
    EXPECT_TRUE(read_tiled(text, format, "", map, error)) << error;
    return map;
}

// A map as Tiled writes one by hand: 2x1 cells over a 480-tile sheet, the layers given.
std::string tmx(const std::string& layers) {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.8" orientation="orthogonal" width="2" height="1" tilewidth="16" tileheight="16" infinite="0">
 <tileset firstgid="1" name="art" tilewidth="16" tileheight="16" tilecount="480" columns="30">
  <image source="art.png" width="480" height="256"/>
 </tileset>
 <tileset firstgid="481" name="flags" tilewidth="16" tileheight="16" tilecount="1" columns="1">
  <image source="f.png" width="16" height="16"/>
 </tileset>
)" + layers + "</map>\n";
}
// A map as Tiled writes one in JSON, with the same two tilesets as the TMX form above. Flag tiles
// therefore start at gid 481.
std::string json(const std::string& layers) {
    return R"({"type":"map","orientation":"orthogonal","width":2,"height":1,"tilewidth":16,"tileheight":16,)"
           R"("tilesets":[{"firstgid":1,"name":"art","tilewidth":16,"tileheight":16,"tilecount":480,"columns":30},)"
           R"({"firstgid":481,"name":"flags","tilewidth":16,"tileheight":16,"tilecount":1,"columns":1}],)"
           R"("layers":[)" + layers + "]}";
}
// Turns a gid with flip bits into the decimal text that CSV data and JSON arrays use.
std::string g(uint32_t gid) { return std::to_string(gid); }

}  // namespace

TEST(TiledStack, FlipsNamesHiddenLayersAndObjectPlacesComeBackInEveryFormatAndEncoding) {
    const TileMap map = stacked_map();
    // Two formats times four layer encodings gives eight round trips of the same stack.
    for (TiledFormat format : {TiledFormat::tmx, TiledFormat::json})
        for (LayerEncoding encoding : {LayerEncoding::csv, LayerEncoding::base64, LayerEncoding::base64_zlib,
                                       LayerEncoding::base64_gzip}) {
            SCOPED_TRACE(testing::Message() << (format == TiledFormat::tmx ? "tmx " : "json ") << int(encoding));
            EXPECT_TRUE(same_map(read(exported(map, format, encoding), format), map));
        }
}

TEST(TiledStack, WritesTheStackInOrderWithFlipBitsNamesAndVisibility) {
    TileMap map;
    map.set_size(2, 2, 1);
    map.tile_size = 16;
    map.cell(0, 0, 0) = {4, {true, false}, kFlipHorizontal | kFlipDiagonal};
    map.cell(1, 1, 0) = {0, {false, false}, kFlipBits};
    map.tile_layer(1).name = "Roofs";
    map.tile_layer(1).visible = false;
    map.stack.insert(map.stack.begin() + 1, object_layer("between", {test_object(1, 8, 8, 0, 0)}));
    map.stack[1].visible = false;
    map.stack.push_back(object_layer("empty"));
    // Worked gids: tile index 4 is gid 5, and with horizontal and diagonal set it becomes
    // 0x80000000+0x20000000+5 = 2684354565. Index 0 with all three bits set is 0xE0000001 =
    // 3758096385. The flag at x 0 becomes gid 481 in a hidden "layer 0 solid" written straight
    // after its tile layer. Roofs has no flags and gets no such layer. Five layers make
    // nextlayerid 6.
    EXPECT_EQ(exported(map, TiledFormat::tmx), R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.8" tiledversion="1.8.2" orientation="orthogonal" renderorder="right-down" width="2" height="1" tilewidth="16" tileheight="16" infinite="0" nextlayerid="6" nextobjectid="2">
 <tileset firstgid="1" name="sheet" tilewidth="16" tileheight="16" spacing="0" margin="0" tilecount="480" columns="30">
  <image source="sheet.png" width="480" height="256" />
 </tileset>
 <tileset firstgid="481" name="flags" tilewidth="16" tileheight="16" spacing="0" margin="0" tilecount="1" columns="1">
  <image source="flag.png" width="16" height="16" />
 </tileset>
 <layer id="1" name="layer 0" width="2" height="1">
  <data encoding="csv">
2684354565,0
</data>
 </layer>
 <layer id="2" name="layer 0 solid" width="2" height="1" visible="0">
  <data encoding="csv">
481,0
</data>
 </layer>
 <objectgroup id="3" name="between" visible="0">
  <object id="1" x="8" y="8">
   <point />
  </object>
 </objectgroup>
 <layer id="4" name="Roofs" width="2" height="1" visible="0">
  <data encoding="csv">
0,3758096385
</data>
 </layer>
 <objectgroup id="5" name="empty" />
</map>
)");
    // The JSON export must give the same five layers, ids and visibility as booleans.
    const nlohmann::json doc = nlohmann::json::parse(exported(map, TiledFormat::json));
    EXPECT_EQ(doc["nextlayerid"], 6);
    const nlohmann::json& layers = doc["layers"];
    ASSERT_EQ(layers.size(), 5u);
    const struct {
        const char *type, *name;
        bool visible;
    } want[] = {{"tilelayer", "layer 0", true},   {"tilelayer", "layer 0 solid", false},
                {"objectgroup", "between", false}, {"tilelayer", "Roofs", false},
                {"objectgroup", "empty", true}};
    for (size_t i = 0; i < layers.size(); ++i) {
        EXPECT_EQ(layers[i]["id"], i + 1);
        EXPECT_EQ(layers[i]["type"], want[i].type);
        EXPECT_EQ(layers[i]["name"], want[i].name);
        EXPECT_EQ(layers[i]["visible"], want[i].visible);
    }
    // The same flipped gids as the TMX CSV above, built from the flip constants.
    EXPECT_EQ(layers[0]["data"], nlohmann::json({5 | kH | kD, 0}));
    EXPECT_EQ(layers[3]["data"], nlohmann::json({0, 1 | kH | kV | kD}));
}

// Tiled's own forms: visible="0" and "visible":false, object groups among the layers, flag
// layers after their map layer (an object group between), every flip bit.
TEST(TiledStack, ReadsTheStackAndFlipsThatTiledWrites) {
    TileMap want;
    want.set_size(3, 2, 1);
    want.tile_size = 16;
    // The cells follow the gids below. gid 1 with H at Ground x 0 is index 0 flipped horizontally,
    // and flag 0 comes from the 481 in "Ground solid".
    want.cell(0, 0, 0) = {0, {true, false}, kFlipHorizontal};
    want.cell(0, 1, 0) = {1, {false, false}, kFlipVertical | kFlipDiagonal};
    want.cell(1, 1, 0) = {2, {false, false}, kFlipBits};
    want.cell(2, 0, 0) = {3, {false, false}, 0};
    want.tile_layer(0).name = "Ground";
    want.tile_layer(1).visible = false;  // "layer 1", as our export names tile layer 1
    want.tile_layer(2).name = "layer 0";  // not tile layer 0's own
    // "Things" goes after Ground, then "Under" goes at the front. The stack is Under, Ground,
    // Things, layer 1, layer 0, with the flag layer taken into Ground rather than kept as a place
    // of its own.
    want.stack.insert(want.stack.begin() + 1, object_layer("Things", {test_object(4, 1, 2, 0, 0)}));
    want.stack[1].visible = false;
    want.stack.insert(want.stack.begin(), object_layer("Under"));
    // Every flip combination the test needs, including all three bits on gid 3, as CSV rows for
    // the three tile layers.
    const std::string gids[] = {g(1 | kH) + "," + g(2 | kV | kD), "0," + g(3 | kH | kV | kD), "4,0"};
    // The group ids 9 and 2 do not follow the file order, and the last layer spells out
    // visible="1". In the JSON form the last tile layer has no visible field and "Under" has no
    // objects array.
    const std::string tmx_text = tmx(R"( <objectgroup id="9" name="Under"/>
 <layer id="1" name="Ground" width="2" height="1"><data encoding="csv">)" + gids[0] + R"(</data></layer>
 <objectgroup id="2" name="Things" visible="0"><object id="4" x="1" y="2"><point/></object></objectgroup>
 <layer id="3" name="Ground solid" width="2" height="1" visible="0"><data encoding="csv">481,0</data></layer>
 <layer id="4" name="layer 1" width="2" height="1" visible="0"><data encoding="csv">)" + gids[1] + R"(</data></layer>
 <layer id="5" name="layer 0" width="2" height="1" visible="1"><data encoding="csv">)" + gids[2] + R"(</data></layer>
)");
    const std::string json_text = json(R"({"type":"objectgroup","name":"Under","visible":true},)"
                                       R"({"type":"tilelayer","name":"Ground","visible":true,"data":[)" + gids[0] + "]},"
                                       R"({"type":"objectgroup","name":"Things","visible":false,"objects":[{"id":4,"x":1,"y":2,"point":true}]},)"
                                       R"({"type":"tilelayer","name":"Ground solid","visible":false,"data":[481,0]},)"
                                       R"({"type":"tilelayer","name":"layer 1","visible":false,"data":[)" + gids[1] + "]},"
                                       R"({"type":"tilelayer","name":"layer 0","data":[)" + gids[2] + "]}");
    EXPECT_TRUE(same_map(read(tmx_text, TiledFormat::tmx), want));
    EXPECT_TRUE(same_map(read(json_text, TiledFormat::json), want));
}

// The whole error is compared, not a substring, so each message must match exactly.
TEST(TiledStack, RefusesTurnsAndVisibilityItCannotHoldOnOneLine) {
    const struct {
        TiledFormat format;
        std::string text;
        const char* reason;
    } cases[] = {
        {TiledFormat::tmx, tmx(R"( <layer name="G"><data encoding="csv">1,)" + g(2 | 0x10000000u) + "</data></layer>\n"),
         "layer \"G\" has a hexagonal rotation (gid 268435458 at x 1, y 0)"},
        {TiledFormat::json, json(R"({"type":"tilelayer","name":"G","data":[1,2]},)"
                                 R"({"type":"tilelayer","name":"G solid","data":[0,)" + g(481 | kV) + "]}"),
         "layer \"G solid\" has a flipped flag tile (gid 1073742305 at x 1, y 0)"},
        {TiledFormat::tmx, tmx(R"( <layer name="G" visible="no"><data encoding="csv">1,2</data></layer>
)"),
         "<layer> attribute visible=\"no\" is not a whole number"},
        {TiledFormat::json, json(R"({"type":"objectgroup","name":"O","visible":0},{"type":"tilelayer","name":"G","data":[1,2]})"),
         "layer \"O\" field \"visible\" is not true or false"},
    };
    for (const auto& c : cases) {
        TileMap map;
        std::string error;
        EXPECT_FALSE(read_tiled(c.text, c.format, "", map, error)) << c.reason;
        EXPECT_EQ(error, c.reason);
    }
}
