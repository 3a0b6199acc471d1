// Our map out to Tiled's TMX and JSON and back, the forms Tiled writes, and what is refused.
#include "formats/tiled/tiled_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "map/tile_sheet.h"
#include "tests/support/same_map.h"
#include "tests/support/scratch_dir.h"

namespace {

// Both file forms that every map is written to and read back from.
const TiledFormat kFormats[] = {TiledFormat::tmx, TiledFormat::json};
const LayerEncoding kEncodings[] = {LayerEncoding::csv, LayerEncoding::base64,
                                    LayerEncoding::base64_zlib, LayerEncoding::base64_gzip};

// Names the form for the scoped traces only.
const char* format_name(TiledFormat f) { return f == TiledFormat::tmx ? "tmx" : "json"; }

// Indices on and past the sheet, other negatives, and flags in all combinations.
Tile mixed_cell(int n, int tile_size) {
    // The indices cover empty (-1), the first and last tile on the sheet, the first tile past it,
    // another negative, the largest int16 and a small index. With flag periods of 2 and 5 against
    // 7 indices, every pairing of index and flags appears within 70 cells.
    const int on_sheet = tiles_in_sheet(tile_size);
    const int16_t indices[] = {-1, 0, int16_t(on_sheet - 1), int16_t(on_sheet), -5, 32767, 3};
    Tile t;
    t.index = indices[n % 7];
    t.flags[0] = n % 2 == 1;
    t.flags[1] = n % 5 == 0;
    return t;
}

// set_size must succeed for each test size. The tile size is set afterwards because the cells'
// indices depend on it. Without flags the flag bits are cleared, so no flag layer or flag image is
// written.
TileMap mixed_map(int layers, int width, int height, int tile_size, bool flags) {
    TileMap map;
    EXPECT_TRUE(map.set_size(layers, width, height));
    map.tile_size = int16_t(tile_size);
    for (size_t i = 0; i < map.tiles.size(); ++i) {
        map.tiles[i] = mixed_cell(int(i), tile_size);
        if (!flags) map.tiles[i].flags[0] = map.tiles[i].flags[1] = false;
    }
    return map;
}

// "3 0s -1f 7sf": one cell each, 's' for flags[0], 'f' for flags[1].
std::vector<Tile> cells(const std::string& text) {
    std::istringstream in(text);
    std::vector<Tile> tiles;
    for (std::string word; in >> word;) {
        Tile t;
        size_t used = 0;
        t.index = int16_t(std::stoi(word, &used));
        t.flags[0] = word.find('s', used) != std::string::npos;
        t.flags[1] = word.find('f', used) != std::string::npos;
        tiles.push_back(t);
    }
    return tiles;
}

// A one-cell map with index 77 that a refused read must leave as it was and a good read must
// replace.
TileMap sentinel_map() {
    TileMap map;
    map.set_size(1, 1, 1);
    map.tiles[0].index = 77;
    return map;
}

// Fields are in aggregate order: sheet image, flag image and CSV encoding.
const TiledExportOptions kExport{"sheet.png", "flag.png", LayerEncoding::csv};

// A small map as a user might make it in Tiled: 2x1 cells of 16, the sheet, one layer.
const std::string kTmx = R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.8" orientation="orthogonal" width="2" height="1" tilewidth="16" tileheight="16" infinite="0">
 <tileset firstgid="1" name="art" tilewidth="16" tileheight="16" tilecount="480" columns="30">
  <image source="art.png" width="480" height="256"/>
 </tileset>
 <layer id="1" name="Ground" width="2" height="1">
  <data encoding="csv">
1,2
</data>
 </layer>
</map>
)";

// The same map as kTmx in JSON form, with gids 1 and 2 for tiles 0 and 1.
const std::string kJson = R"({"type":"map","version":"1.8","orientation":"orthogonal",
 "width":2,"height":1,"tilewidth":16,"tileheight":16,"infinite":false,
 "tilesets":[{"firstgid":1,"name":"art","tilewidth":16,"tileheight":16,"tilecount":480,
  "columns":30,"margin":0,"spacing":0,"image":"art.png","imagewidth":480,"imageheight":256}],
 "layers":[{"type":"tilelayer","id":1,"name":"Ground","width":2,"height":1,"data":[1,2]}]})";

// The flags tileset starts right after the 480 sheet tiles and holds one tile.
const std::string kFlagsTsx =
    R"(<tileset firstgid="481" name="flags" tilewidth="16" tileheight="16" tilecount="1" columns="1"><image source="f.png" width="16" height="16"/></tileset>)";
const std::string kFlagsJson =
    R"({"firstgid":481,"name":"flags","tilewidth":16,"tileheight":16,"tilecount":1,"columns":1,"image":"f.png","imagewidth":16,"imageheight":16})";

// The tileset of kTmx and of kJson, to replace.
std::string between(const std::string& text, const std::string& from, const std::string& to) {
    // Returns the text from the start of `from` up to, but not including, the first `to` after it.
    const size_t at = text.find(from);
    return text.substr(at, text.find(to, at) - at);
}
// Runs from the tileset's first line to just before the layer, so the closing tag and its line
// break are included.
const std::string kTmxTileset = between(kTmx, " <tileset", " <layer");
// The tileset object alone, without the bracket that closes the list.
const std::string kJsonTileset = between(kJson, "{\"firstgid\"", "],");
// The layer element up to the closing map tag, which lets a case remove every tile layer.
const std::string kTmxLayer = between(kTmx, " <layer", "</map>");

// The document with `from` replaced by `to` (which must be found).
std::string edited(std::string text, const std::string& from, const std::string& to) {
    // Replaces only the first match. A missing `from` is recorded as a failure, and the text is
    // returned unchanged.
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// Builds a 1 by 1 map with count tile layers, each holding gid 1 and named l0, l1 and so on. Its
// tileset has no tilecount or image. 32768 layers is one past the limit the reader refuses.
std::string json_layers(int count) {
    std::string layers;
    for (int i = 0; i < count; ++i)
        layers += std::string(i ? "," : "") + R"({"type":"tilelayer","name":"l)" +
                  std::to_string(i) + R"(","data":[1]})";
    return R"({"type":"map","orientation":"orthogonal","width":1,"height":1,"tilewidth":16,)"
           R"("tileheight":16,"tilesets":[{"firstgid":1,"name":"art","tilewidth":16,)"
           R"("tileheight":16,"columns":30}],"layers":[)" +
           layers + "]}";
}

std::string repeated(const std::string& part, int times) {
    std::string all;
    while (times-- > 0) all += part;
    return all;
}

void write_file(const std::string& path, const std::string& text) {
    // Written in binary, so line breaks reach the file as they are.
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace

// Tile sizes 6 and 64 are the ends of the range the reader accepts, and sizes off 16 change how
// many tiles fit on the sheet.
TEST(TiledMap, WriteThenReadGivesTheMapBack) {
    const struct {
        int layers, width, height, tile_size;
        bool flags;
    } maps[] = {{1, 1, 1, 16, false},
                {4, 3, 2, 16, true},
                {2, 7, 5, 6, true},
                {1, 9, 4, 20, false},
                {3, 4, 6, 64, true}};
    for (const auto& m : maps)
        for (TiledFormat format : kFormats)
            for (LayerEncoding encoding : kEncodings) {
                const TileMap map = mixed_map(m.layers, m.width, m.height, m.tile_size, m.flags);
                // Cells past the sheet are expected back empty. past_sheet counts every such cell
                // whose index was not already -1, so -5, 32767 and the first index past the sheet
                // are counted and -1 is not.
                TileMap expected = map;
                int64_t past_sheet = 0;
                for (Tile& t : expected.tiles)
                    if (!tile_on_sheet(t.index, m.tile_size)) {
                        past_sheet += t.index != -1;
                        t.index = -1;
                    }
                TiledExportOptions options = kExport;
                options.encoding = encoding;
                // Starts at -1, so the test sees that the writer sets the count.
                int64_t unmapped = -1;
                const std::string text = write_tiled(map, format, options, unmapped);
                TileMap back;
                std::string error;
                SCOPED_TRACE(testing::Message()
                             << m.layers << "x" << m.width << "x" << m.height << " ts "
                             << m.tile_size << " " << format_name(format) << " " << int(encoding));
                EXPECT_EQ(unmapped, past_sheet);
                // The flag image is named exactly when some cell has a flag.
                EXPECT_EQ(text.find("flag.png") != std::string::npos, has_flags(map));
                // An empty directory is enough here, since every tileset is written inline.
                ASSERT_TRUE(read_tiled(text, format, "", back, error)) << error;
                EXPECT_TRUE(same_map(back, expected));
            }
}

TEST(TiledMap, TmxTextOfATinyMap) {
    TileMap map;
    map.set_size(1, 2, 2);
    map.tile_size = 20;
    map.tiles[0].index = 0;
    map.tiles[1].index = 95;
    // With 288 tiles the sheet's gids run from 1 to 288, and the flags tileset starts at 289.
    map.tiles[3].index = 288;  // past the 24 x 12 tiles of 20 on the sheet
    // Cell 2 carries flags[1], which is written as gid 289 on an invisible layer named after the
    // map layer, with flag1 added.
    map.tiles[2].flags[1] = true;
    int64_t unmapped = 0;
    // Index 95 is written as gid 96, and index 288 is past the sheet, so it is written as 0.
    EXPECT_EQ(write_tiled(map, TiledFormat::tmx, kExport, unmapped),
              R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.8" tiledversion="1.8.2" orientation="orthogonal" renderorder="right-down" width="2" height="2" tilewidth="20" tileheight="20" infinite="0" nextlayerid="3" nextobjectid="1">
 <tileset firstgid="1" name="sheet" tilewidth="20" tileheight="20" spacing="0" margin="0" tilecount="288" columns="24">
  <image source="sheet.png" width="480" height="240" />
 </tileset>
 <tileset firstgid="289" name="flags" tilewidth="20" tileheight="20" spacing="0" margin="0" tilecount="1" columns="1">
  <image source="flag.png" width="20" height="20" />
 </tileset>
 <layer id="1" name="layer 0" width="2" height="2">
  <data encoding="csv">
1,96,
0,0
</data>
 </layer>
 <layer id="2" name="layer 0 flag1" width="2" height="2" visible="0">
  <data encoding="csv">
0,0,
289,0
</data>
 </layer>
</map>
)");
    // Only the cell with index 288 could not be mapped.
    EXPECT_EQ(unmapped, 1);
}

// Forms that Tiled writes, or that a map made in Tiled by hand takes.
TEST(TiledMap, ReadsWhatTiledWrites) {
    // Indented as Tiled writes it, with line breaks around the base64.
    const std::string zlib_data = R"(<data encoding="base64" compression="zlib">
   eJxjZGBgYAJiZgYIeMDIwMAKpAEHowDt
  </data>)";
    const struct {
        const char* what;
        TiledFormat format;
        std::string text;
        int layers, width;
        const char* cells;
        // By default the case reads as one layer named Ground.
        std::vector<const char*> names = {"Ground"};
    } cases[] = {
        {"a map made in Tiled", TiledFormat::tmx, kTmx, 1, 2, "0 1"},
        {"a map made in Tiled", TiledFormat::json, kJson, 1, 2, "0 1"},
        {"the old <tile> form", TiledFormat::tmx,
         edited(kTmx, "<data encoding=\"csv\">\n1,2\n</data>",
                "<data><tile gid=\"3\"/><tile/></data>"),
         1, 2, "2 -1"},
        {"no columns in an old file", TiledFormat::tmx, edited(kTmx, " columns=\"30\"", ""), 1, 2,
         "0 1"},
        {"tilecount 0: Tiled found no image", TiledFormat::json,
         edited(kJson, "\"tilecount\":480", "\"tilecount\":0"), 1, 2, "0 1"},
        {"base64 zlib indented", TiledFormat::tmx,
         edited(edited(edited(kTmx, "<data encoding=\"csv\">\n1,2\n</data>", zlib_data),
                       "width=\"2\" height=\"1\"", "width=\"3\" height=\"2\""),
                "width=\"2\" height=\"1\"", "width=\"3\" height=\"2\""),
         1, 3, "0 1 2 -1 479 4"},
        {"base64 gzip in JSON", TiledFormat::json,
         edited(
             kJson, "\"data\":[1,2]",
             R"("encoding":"base64","compression":"gzip","data":"H4sIAAAAAAACA2NkYGBgAmIAfBeBAwgAAAA=")"),
         1, 2, "0 1"},
        {"flag layers named after a user's layer", TiledFormat::tmx,
         edited(edited(kTmx, " </layer>\n", R"( </layer>
 <layer name="Ground solid" visible="0"><data encoding="csv">481,0</data></layer>
 <layer name="Ground flag1" visible="0"><data encoding="csv">481,481</data></layer>
)"),
                " <layer id=\"1\"", kFlagsTsx + "\n <layer id=\"1\""),
         1, 2, "0sf 1f"},
        {"the flags tileset first", TiledFormat::json,
         edited(edited(edited(kJson, "\"firstgid\":1,", "\"firstgid\":2,"), "\"tilesets\":[",
                       "\"tilesets\":[" + edited(kFlagsJson, "481", "1") + ","),
                "\"data\":[1,2]}]",
                R"("data":[2,0]},{"type":"tilelayer","name":"Ground solid","data":[0,1]}])"),
         1, 2, "0 -1s"},
        {"an empty flag layer", TiledFormat::json,
         edited(kJson, "\"data\":[1,2]}]",
                R"("data":[1,2]},{"type":"tilelayer","name":"Ground solid","data":[0,0]}])"),
         1, 2, "0 1"},
        {"a flag-like name over sheet tiles is a map layer", TiledFormat::json,
         edited(kJson, "\"data\":[1,2]}]",
                R"("data":[1,2]},{"type":"tilelayer","name":"Ground solid","data":[3,0]}])"),
         2, 2, "0 1 2 -1", {"Ground", "Ground solid"}},
    };
    // For the old tile form, gid 3 reads as index 2 and an empty tile as -1. The 3 by 2 zlib map
    // takes two edits because the first replaces the map's size and the second the layer's. A
    // "solid" flag layer sets flags[0] and a "flag1" layer sets flags[1]. A flag-like layer
    // holding sheet gids stays a map layer of its own.
    for (const auto& c : cases) {
        TileMap map;
        std::string error;
        ASSERT_TRUE(read_tiled(c.text, c.format, "", map, error)) << c.what << ": " << error;
        TileMap expected;
        expected.tiles = cells(c.cells);
        expected.layers = int16_t(c.layers);
        expected.stack.resize(size_t(c.layers));
        for (size_t k = 0; k < c.names.size(); ++k) expected.stack[k].name = c.names[k];
        expected.width = c.width;
        // Height is derived from the cell list. For the 3 by 2 zlib case, 6 cells divided by width
        // 3 and by 1 layer give 2.
        expected.height = int32_t(expected.tiles.size()) / c.width / c.layers;
        expected.tile_size = 16;
        EXPECT_TRUE(same_map(map, expected)) << c.what;
    }
}

TEST(TiledMap, TilesetsInFilesOfTheirOwn) {
    // Each case reads from files under a fresh scratch directory.
    const ScratchDir scratch("tiled_map_test");
    const std::string& dir = scratch.path();
    ASSERT_FALSE(dir.empty());
    std::filesystem::create_directory(dir + "/sets");
    write_file(dir + "/sets/art.tsx", R"(<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" tiledversion="1.8.2" name="art" tilewidth="16" tileheight="16" tilecount="480" columns="30">
 <image source="art.png" width="480" height="256"/>
</tileset>
)");
    // Tileset files are given in TSX, JSON and TSJ form. The TSJ file has 8 by 8 tiles, so the
    // map's 16 by 16 tiles are refused against it.
    write_file(dir + "/sets/art.json", R"({"name":"art","tilewidth":16,"tileheight":16,
        "tilecount":480,"columns":30,"image":"art.png","imagewidth":480,"imageheight":256,
        "type":"tileset"})");
    write_file(dir + "/sets/art.tsj",
               R"({"name":"art","tilewidth":8,"tileheight":8,"columns":60})");
    // A directory with a tileset's name, to be refused as not a regular file.
    std::filesystem::create_directory(dir + "/sets/dir.tsx");
    const struct {
        TiledFormat format;
        std::string text;
        const char* error;  // empty: reads as "0 1"
    } cases[] = {
        {TiledFormat::tmx,
         edited(kTmx, kTmxTileset, " <tileset firstgid=\"1\" source=\"sets/art.tsx\"/>\n"), ""},
        {TiledFormat::tmx,
         edited(kTmx, kTmxTileset, " <tileset firstgid=\"1\" source=\"sets/art.json\"/>\n"), ""},
        {TiledFormat::json,
         edited(kJson, kJsonTileset, R"({"firstgid":1,"source":"sets/art.tsx"})"), ""},
        {TiledFormat::json,
         edited(kJson, kJsonTileset, R"({"firstgid":1,"source":"sets/art.json"})"), ""},
        {TiledFormat::json,
         edited(kJson, kJsonTileset, R"({"firstgid":1,"source":"sets/art.tsj"})"),
         "tileset \"art\" has 8x8 tiles, the map 16x16"},
        {TiledFormat::tmx,
         edited(kTmx, kTmxTileset, " <tileset firstgid=\"1\" source=\"sets/none.tsx\"/>\n"),
         "tileset file \"sets/none.tsx\": No such file or directory"},
        {TiledFormat::tmx,
         edited(kTmx, kTmxTileset, " <tileset firstgid=\"1\" source=\"sets\"/>\n"),
         "tileset file \"sets\" is neither .tsx nor .json nor .tsj"},
        {TiledFormat::json,
         edited(kJson, kJsonTileset, R"({"firstgid":1,"source":"sets/dir.tsx"})"),
         "tileset file \"sets/dir.tsx\": not a regular file"},
    };
    for (const auto& c : cases) {
        TileMap map = sentinel_map();
        std::string error;
        const bool ok = read_tiled(c.text, c.format, dir, map, error);
        // A case succeeds exactly when its expected error is empty.
        EXPECT_EQ(ok, !*c.error) << error;
        if (ok) {
            // On success the sentinel must be fully replaced by the 2 by 1 map.
            TileMap expected = sentinel_map();
            expected.set_size(1, 2, 1);
            expected.tile_size = 16;
            expected.tiles = cells("0 1");
            expected.stack[0].name = "Ground";
            EXPECT_TRUE(same_map(map, expected));
        } else {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
}

// One line naming each thing a TileMap cannot hold; the map given stays as it was.
TEST(TiledMap, RefusesWhatCannotBeHeld) {
    // The flags tileset is put in before the layer, so gid 481 is known but belongs only to flag
    // layers.
    const std::string tmx_flags =
        edited(kTmx, " <layer id=\"1\"", kFlagsTsx + "\n <layer id=\"1\"");
    // Each case is one edit of kTmx or kJson, a generated document or a bare text, with a
    // substring of the reason. Gid 268435458 is 2^28 plus 2. The size 4096 by 4096 passes the size
    // check and fails only against the layer's own 2 by 1. The huge tilecount and imageheight let
    // a gid name tile 32769 or 39999, which is past the 32767 a cell index can hold.
    const struct {
        TiledFormat format;
        std::string text;
        const char* reason;
    } cases[] = {
        {TiledFormat::json, edited(kJson, "[1,2]", "[1,268435458]"),
         "layer \"Ground\" has a hexagonal rotation (gid 268435458 at x 1, y 0)"},
        {TiledFormat::tmx, edited(kTmx, " <layer", kTmxTileset + " <layer"),
         "several tilesets (2)"},
        {TiledFormat::json,
         edited(kJson, "\"tilesets\":[",
                "\"tilesets\":[" + edited(kFlagsJson, "flags", "other") + ","),
         "several tilesets (2)"},
        {TiledFormat::tmx, edited(kTmx, "infinite=\"0\"", "infinite=\"1\""), "the map is infinite"},
        {TiledFormat::json, edited(kJson, "\"infinite\":false", "\"infinite\":true"),
         "the map is infinite"},
        {TiledFormat::tmx,
         edited(kTmx, "\n1,2\n", "<chunk x=\"0\" y=\"0\" width=\"2\" height=\"1\">1,2</chunk>"),
         "layer \"Ground\" is stored in chunks"},
        {TiledFormat::json,
         edited(kJson, "\"data\":[1,2]",
                R"("chunks":[{"data":[1,2],"x":0,"y":0,"width":2,"height":1}])"),
         "layer \"Ground\" is stored in chunks"},
        {TiledFormat::json, json_layers(32768), "more than 32767 tile layers"},
        {TiledFormat::tmx,
         edited(kTmx, "tilewidth=\"16\" tileheight=\"16\" infinite",
                "tilewidth=\"5\" tileheight=\"5\" infinite"),
         "tile size 5 is outside 6..64"},
        {TiledFormat::json,
         edited(kJson, "\"tilewidth\":16,\"tileheight\":16,\"infinite\"",
                "\"tilewidth\":65,\"tileheight\":65,\"infinite\""),
         "tile size 65 is outside 6..64"},
        {TiledFormat::tmx, edited(kTmx, "tileheight=\"16\" infinite", "tileheight=\"8\" infinite"),
         "tiles are 16x8 pixels, not square"},
        {TiledFormat::tmx, edited(kTmx, "orthogonal", "isometric"),
         "map orientation \"isometric\" is not orthogonal"},
        {TiledFormat::json, edited(kJson, "orthogonal", "hexagonal"),
         "map orientation \"hexagonal\" is not orthogonal"},
        {TiledFormat::tmx,
         edited(kTmx, "</map>", "<objectgroup id=\"2\" name=\"Things\"><object id=\"4\"><polygon points=\"0,0 1,1\"/></object></objectgroup>\n</map>"),
         "object 4 is a polygon"},
        {TiledFormat::json,
         edited(kJson, "]}", R"(]},{"type":"objectgroup","name":"Things","objects":[{"id":4,"polygon":[]}]})"),
         "object 4 is a polygon"},
        {TiledFormat::tmx, edited(kTmx, "</map>", "<imagelayer id=\"2\" name=\"Sky\"/>\n</map>"),
         "layer \"Sky\" is an image layer"},
        {TiledFormat::json, edited(kJson, "]}", R"(]},{"type":"imagelayer","name":"Sky"})"),
         "layer \"Sky\" is an image layer"},
        {TiledFormat::tmx, edited(kTmx, "</map>", "<group id=\"2\" name=\"Set\"/>\n</map>"),
         "layer \"Set\" is a group layer"},
        {TiledFormat::json, edited(kJson, "]}", R"(]},{"type":"group","name":"Set","layers":[]})"),
         "layer \"Set\" is a group layer"},
        {TiledFormat::json, edited(kJson, "\"tilelayer\"", "\"wanglayer\""),
         "layer \"Ground\" has unknown type \"wanglayer\""},
        {TiledFormat::tmx,
         edited(kTmx, "encoding=\"csv\"", "encoding=\"base64\" compression=\"zstd\""),
         "layer \"Ground\" uses zstd compression"},
        {TiledFormat::json,
         edited(kJson, "\"data\"", "\"encoding\":\"base64\",\"compression\":\"zstd\",\"data\""),
         "layer \"Ground\" uses zstd compression"},
        {TiledFormat::tmx,
         edited(kTmx, "encoding=\"csv\"", "encoding=\"base64\" compression=\"lzma\""),
         "layer \"Ground\" has unknown compression \"lzma\""},
        {TiledFormat::tmx, edited(kTmx, "encoding=\"csv\"", "encoding=\"base32\""),
         "layer \"Ground\" has unknown encoding \"base32\""},
        {TiledFormat::json, edited(kJson, "\"data\"", "\"encoding\":\"hex\",\"data\""),
         "layer \"Ground\" has unknown encoding \"hex\""},
        {TiledFormat::tmx, edited(kTmx, "\n1,2\n", "1,999"),
         "layer \"Ground\" has gid 999 at x 1, y 0, which is no tile of the sheet or flags "
         "tileset"},
        {TiledFormat::json, edited(kJson, kJsonTileset, ""),
         "layer \"Ground\" has gid 1 at x 0, y 0, which is no tile of the sheet or flags tileset"},
        {TiledFormat::tmx, edited(tmx_flags, "\n1,2\n", "1,481"),
         "layer \"Ground\" has the flag tile (gid 481) but is not a flag layer"},
        {TiledFormat::tmx, edited(kTmx, "\n1,2\n", "1,2,3"),
         "layer \"Ground\" has 3 cells where the map has 2"},
        {TiledFormat::json, edited(kJson, "[1,2]", "[1]"),
         "layer \"Ground\" has 1 cell where the map has 2"},
        {TiledFormat::json, edited(kJson, "[1,2]", "[1,\"2\"]"),
         "layer \"Ground\" has data that is not a list of gids"},
        {TiledFormat::json, edited(kJson, "[1,2]", "[1,-2]"),
         "layer \"Ground\" has data that is not a list of gids"},
        {TiledFormat::tmx, edited(kTmx, "\n1,2\n", "1,x"),
         "layer \"Ground\" has a bad number in its CSV data (cell 2)"},
        {TiledFormat::tmx,
         edited(kTmx, "name=\"Ground\" width=\"2\"", "name=\"Ground\" width=\"3\""),
         "layer \"Ground\" is 3x1, the map 2x1"},
        {TiledFormat::tmx, edited(kTmx, "</map>", ""), "malformed XML"},
        {TiledFormat::json, edited(kJson, "]}]}", "]}]"), "malformed JSON: parse error at line 5"},
        {TiledFormat::json, repeated("[", 100000), "malformed JSON"},
        {TiledFormat::tmx, "<map>" + repeated("<a>", 100000), "malformed XML"},
        {TiledFormat::tmx, "<tileset name=\"art\"/>", "the root element is <tileset>, not <map>"},
        {TiledFormat::json, "[1,2]", "not a Tiled map (not a JSON object)"},
        {TiledFormat::json, edited(kJson, "\"type\":\"map\"", "\"type\":\"tileset\""),
         "not a Tiled map (type \"tileset\")"},
        {TiledFormat::tmx,
         edited(kTmx, "<map version=\"1.8\" orientation=\"orthogonal\" width=\"2\" height=\"1\"",
                "<map version=\"1.8\" orientation=\"orthogonal\" width=\"5000\" height=\"5000\""),
         "bad size: width 5000, height 5000, 1 layers"},
        {TiledFormat::json,
         edited(kJson, "\"width\":2,\"height\":1,\"tilewidth\"",
                "\"width\":0,\"height\":1,\"tilewidth\""),
         "bad size: width 0, height 1"},
        {TiledFormat::json,
         edited(kJson, "\"width\":2,\"height\":1,\"tilewidth\"",
                "\"width\":4096,\"height\":4096,\"tilewidth\""),
         "layer \"Ground\" is 2x1, the map 4096x4096"},
        {TiledFormat::tmx,
         edited(kTmx, "width=\"2\" height=\"1\" tilewidth", "width=\"2x\" height=\"1\" tilewidth"),
         "<map> attribute width=\"2x\" is not a whole number"},
        {TiledFormat::json,
         edited(kJson, "\"height\":1,\"tilewidth\"", "\"height\":1.5,\"tilewidth\""),
         "the map field \"height\" is not a whole number"},
        {TiledFormat::json,
         edited(kJson, "\"tilewidth\":16,\"tileheight\":16,\"infinite\"",
                "\"tileheight\":16,\"infinite\""),
         "the map has no \"tilewidth\""},
        {TiledFormat::tmx, edited(kTmx, kTmxLayer, ""), "no tile layers"},
        {TiledFormat::tmx, edited(kTmx, "columns=\"30\"", "columns=\"20\""),
         "tileset \"art\" has 20 columns, the sheet 30 at tile size 16"},
        {TiledFormat::json, edited(kJson, "\"margin\":0", "\"margin\":1"),
         "tileset \"art\" has a margin"},
        {TiledFormat::json, edited(kJson, "\"spacing\":0", "\"spacing\":2"),
         "tileset \"art\" has spacing"},
        {TiledFormat::tmx,
         edited(edited(kTmx, "tilecount=\"480\"", "tilecount=\"9223372036854775807\""), "\n1,2\n",
                "1,32770"),
         "layer \"Ground\" has tile 32769 (gid 32770 at x 1, y 0), past the 32767"},
        {TiledFormat::json,
         edited(edited(edited(kJson, "\"tilecount\":480,", ""), "\"imageheight\":256",
                       "\"imageheight\":9223372036854775807"),
                "[1,2]", "[1,40000]"),
         "layer \"Ground\" has tile 39999 (gid 40000 at x 1, y 0), past the 32767"},
        {TiledFormat::tmx, edited(kTmx, "firstgid=\"1\"", "firstgid=\"0\""),
         "tileset \"art\" has bad firstgid 0"},
    };
    // Each read starts from the sentinel map, so it can be seen whether a refusal touched the map.
    for (const auto& c : cases) {
        TileMap map = sentinel_map();
        std::string error;
        EXPECT_FALSE(read_tiled(c.text, c.format, "", map, error)) << c.reason;
        EXPECT_NE(error.find(c.reason), std::string::npos)
            << "wanted: " << c.reason << "\n got: " << error;
        // Every reason must fit on one line.
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        // A refused read leaves the given map as it was.
        EXPECT_TRUE(same_map(map, sentinel_map())) << c.reason;
    }
}

// What strict readers of the format check: the encoding of every JSON layer, and a tileset
// image of whole tiles with counts to match.
TEST(TiledMap, ExportsSayTheirEncodingAndTheirImageHoldsWholeTiles) {
    // Each image is the largest whole-tile width and height within 480 by 256. For example, 64
    // gives 7 by 4 tiles, so 448 by 256, and 6 gives 80 by 42 tiles, so 480 by 252.
    const struct {
        int tile_size, image_width, image_height;
    } sizes[] = {{16, 480, 256}, {20, 480, 240}, {24, 480, 240}, {64, 448, 256}, {6, 480, 252}};
    for (const auto& s : sizes)
        for (LayerEncoding encoding : kEncodings) {
            SCOPED_TRACE(testing::Message() << "ts " << s.tile_size << " " << int(encoding));
            const TileMap map = mixed_map(2, 3, 2, s.tile_size, true);
            TiledExportOptions options = kExport;
            options.encoding = encoding;
            int64_t unmapped = 0;
            const nlohmann::json doc =
                nlohmann::json::parse(write_tiled(map, TiledFormat::json, options, unmapped));
            // Every JSON layer must name its encoding, and the zlib and gzip forms are also
            // base64.
            const char* name = encoding == LayerEncoding::csv ? "csv" : "base64";
            for (const nlohmann::json& layer : doc["layers"]) EXPECT_EQ(layer["encoding"], name);
            const nlohmann::json& sheet = doc["tilesets"][0];
            EXPECT_EQ(sheet["imagewidth"], s.image_width);
            EXPECT_EQ(sheet["imageheight"], s.image_height);
            EXPECT_EQ(sheet["columns"], s.image_width / s.tile_size);
            // The tile count is columns times rows; at size 16 that is 30 times 16, or 480.
            EXPECT_EQ(sheet["tilecount"], s.image_width / s.tile_size * (s.image_height / s.tile_size));
            // The TMX text must give the image the same whole-tile width and height.
            const std::string tmx = write_tiled(map, TiledFormat::tmx, options, unmapped);
            EXPECT_NE(tmx.find("width=\"" + std::to_string(s.image_width) + "\" height=\"" +
                               std::to_string(s.image_height) + "\""),
                      std::string::npos);
        }
}
