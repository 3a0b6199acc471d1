// Tiled documents made to cost: many tileset files, millions of empty layers, tileset files
// outside the map's folder whose contents must not show in a refusal.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "formats/tiled/tiled_file.h"
#include "formats/tiled/tileset_reader.h"
#include "tests/support/scratch_dir.h"

namespace {

// A tileset of 480 tiles of 16x16, 30 columns by 16 rows, matching the maps' tile size, so that a
// refusal comes from the map and not from this file.
const std::string kSheetTsx =
    R"(<tileset name="art" tilewidth="16" tileheight="16" tilecount="480" columns="30"><image source="a.png" width="480" height="256"/></tileset>)";

// A 2x1 orthogonal map with the given tileset elements and one CSV layer using gids 1 and 2.
std::string tmx_with_tilesets(const std::string& tilesets) {
    return R"(<map orientation="orthogonal" width="2" height="1" tilewidth="16" tileheight="16">)" +
           tilesets +
           R"(<layer name="g" width="2" height="1"><data encoding="csv">1,2</data></layer></map>)";
}

// The same map as JSON, with the tileset and layer lists spliced in.
std::string json_with(const std::string& tilesets, const std::string& layers) {
    return R"({"type":"map","orientation":"orthogonal","width":2,"height":1,"tilewidth":16,)"
           R"("tileheight":16,"tilesets":[)" + tilesets + R"(],"layers":[)" + layers + "]}";
}

const std::string kLayer = R"({"type":"tilelayer","name":"g","width":2,"height":1,"data":[1,2]})";

// Puts between only between copies, so JSON lists get commas with none trailing.
std::string repeated(const std::string& part, int times, const char* between = "") {
    std::string all;
    for (int i = 0; i < times; ++i) all += (i ? between : "") + part;
    return all;
}

// A loader over texts in memory that counts what it is asked for.
struct CountingFiles {
    std::map<std::string, std::string> texts;
    std::map<std::string, int> asked;
    // The loader counts each request before looking it up, so tests can see both files that were
    // never read and files read only once.
    TilesetFiles files{[this](const std::string& source, std::string& text, std::string& reason) {
        ++asked[source];
        auto it = texts.find(source);
        // Sets the reason and returns false, as for a missing file on disk.
        if (it == texts.end()) return reason = "No such file or directory", false;
        text = it->second;
        return true;
    }};
};

TEST(HostileDocuments, ManyTilesetsAreRefusedBeforeAnyFileIsRead) {
    const std::string tmx = tmx_with_tilesets(repeated(R"(<tileset firstgid="1" source="big.tsx"/>)", 100));
    const std::string json = json_with(repeated(R"({"firstgid":1,"source":"big.tsx"})", 100, ","), kLayer);
    for (const auto& [format, text] : {std::pair{TiledFormat::tmx, tmx}, std::pair{TiledFormat::json, json}}) {
        CountingFiles set;
        set.texts["big.tsx"] = kSheetTsx;
        TileMap map;
        std::string error;
        EXPECT_FALSE(read_tiled(text, format, set.files, map, error));
        EXPECT_EQ(error, "several tilesets (100); only one sheet and our \"flags\" tileset can be held");
        // Nothing was asked of the loader: the count alone was enough to refuse.
        EXPECT_TRUE(set.asked.empty());
    }
}

// Made into one sheet, a project's maps may name many more; the refusal says that limit.
TEST(HostileDocuments, TilesetsPastTheProjectLimitAreRefusedNamingIt) {
    ScratchDir dir;  // empty: a tileset file read would be a different refusal
    const std::string tmx = tmx_with_tilesets(repeated(R"(<tileset firstgid="1" source="big.tsx"/>)", 4097));
    const std::string json = json_with(repeated(R"({"firstgid":1,"source":"big.tsx"})", 4097, ","), kLayer);
    for (const auto& [format, text] : {std::pair{TiledFormat::tmx, tmx}, std::pair{TiledFormat::json, json}}) {
        // Built with kMaxProjectTilesets, the files object allows a project's many tilesets, so
        // the 4097 names fail on that limit and not on the one-sheet rule.
        TilesetFiles files(dir.path(), kMaxProjectTilesets);
        std::string error;
        // The callback accepts every document, so the refusal must come from the reading itself.
        const auto any = [](const TiledDocument&, std::string&) { return true; };
        EXPECT_FALSE(read_tiled_document(text, format, files, any, error));
        EXPECT_EQ(error, "names 4097 tilesets; at most 4096 can be made into one sheet");
    }
}

TEST(HostileDocuments, ATilesetFileNamedTwiceIsReadOnce) {
    // The same source at two firstgids: the map is still refused as two tilesets, yet the file is
    // read only once.
    const std::string tmx = tmx_with_tilesets(R"(<tileset firstgid="1" source="art.tsx"/><tileset firstgid="900" source="art.tsx"/>)");
    CountingFiles set;
    set.texts["art.tsx"] = kSheetTsx;
    TileMap map;
    std::string error;
    EXPECT_FALSE(read_tiled(tmx, TiledFormat::tmx, set.files, map, error));
    EXPECT_NE(error.find("several tilesets (2)"), std::string::npos) << error;
    EXPECT_EQ(set.asked["art.tsx"], 1);
}

// Millions of values cost far more as a DOM than as text; the count is judged as they come.
TEST(HostileDocuments, DocumentsDeclaringMoreThanAnyMapAreRefused) {
    const struct {
        std::string text;
        const char* reason;
    } cases[] = {
        {json_with("", repeated("{}", 3000000, ",")), "holds a list of more than 98301 items"},
        {R"({"type":"map","x":[)" + repeated("[1,2]", 1500000, ",") + "]}", "values in all"},
        {R"({"type":"map","x":{)" + repeated(R"("k":{"data":[1]})", 1500000, ",") + "}}",
         "values in all"},  // plain data values, read past the parser, count as well
        {tmx_with_tilesets(repeated("<layer/>", 100000)), "more than 98301 layers"},
    };
    for (const auto& c : cases) {
        for (TiledFormat format : {TiledFormat::json, TiledFormat::tmx}) {
            // Each text runs only in its own format, told by its first character: '<' means TMX.
            if ((c.text[0] == '<') != (format == TiledFormat::tmx)) continue;
            TileMap map;
            std::string error;
            // A folder is given in place of a loader; none of these texts names a tileset file.
            EXPECT_FALSE(read_tiled(c.text, format, ".", map, error));
            EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        }
    }
}

// A refusal is one line of text a terminal shows as it is: bytes that are not UTF-8 are escaped.
TEST(HostileDocuments, InvalidUtf8IsNeverEchoedInAJsonRefusal) {
    const struct {
        std::string text;
        const char* refusal;
    } cases[] = {
        {"{\"type\":\"map\",\"name\":\"ab\xff\xfe\"}",
         "malformed JSON: parse error at line 1, column 25: syntax error while parsing value - "
         "invalid string: ill-formed UTF-8 byte; last read: '\"ab\\xFF'"},
        {"{\"type\":\"map\",\n\"name\":\"\xc3\xa9\xe2\x82\"}",
         "malformed JSON: parse error at line 2, column 13: syntax error while parsing value - "
         "invalid string: ill-formed UTF-8 byte; last read: '\"\xc3\xa9\\xE2\\x82\"'"},
    };
    for (const auto& c : cases) {
        TileMap map;
        std::string error;
        EXPECT_FALSE(read_tiled(c.text, TiledFormat::json, ".", map, error));
        // Compared exactly: bytes that break UTF-8 appear as \xFF-style escapes, while the valid
        // two-byte sequence before them is kept as it is.
        EXPECT_EQ(error, c.refusal);
    }
}

// The map's own folder is the user's project; past it a source may name any file.
TEST(HostileDocuments, TilesetFilesOutsideTheMapsFolderAreNeverQuoted) {
    ScratchDir dir;
    // The map's folder is a subfolder, so "../" leads out of it to files in the scratch folder.
    std::filesystem::create_directories(dir / "maps");
    const struct {
        const char* file;
        std::string content;
        const char* reason;
    } cases[] = {
        {"a.tsx", "SECRET not xml", "malformed XML"},
        {"b.tsx", "<SECRET/>", "the root element is not <tileset>"},
        {"c.tsx", R"(<tileset name="x" tilewidth="SECRET" tileheight="16"/>)",
         "<tileset> attribute tilewidth is not a whole number"},
        {"d.json", "{\"name\": SECRET}", "malformed JSON (at byte"},
        {"e.json", R"({"name":"SECRET","tilewidth":8,"tileheight":8,"columns":60})",
         "has 8x8 tiles, the map 16x16"},
        {"f.json", R"({"name":"SECRET","tilewidth":"SECRET"})", "the tileset field \"tilewidth\""},
    };
    for (const auto& c : cases) {
        // Each content puts the word SECRET where a reason that quoted the file would echo it: bad
        // XML, the root element, an attribute value, a JSON token, the name field.
        std::ofstream(dir / c.file) << c.content;
        // Each file is named once as a relative path climbing out of the map's folder and once by
        // its scratch-folder path.
        for (const std::string& source : {"../" + std::string(c.file), dir / c.file}) {
            SCOPED_TRACE(source);
            const std::string tmx = tmx_with_tilesets(R"(<tileset firstgid="1" source=")" + source + "\"/>");
            TileMap map;
            std::string error;
            EXPECT_FALSE(read_tiled(tmx, TiledFormat::tmx, dir / "maps", map, error));
            // The refusal must name the source as written and say why, yet quote nothing of the
            // file's contents.
            EXPECT_EQ(error.find("SECRET"), std::string::npos) << error;
            EXPECT_NE(error.find("tileset file \"" + source + "\""), std::string::npos) << error;
            EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        }
    }
}

}  // namespace
