/*
 * Checks the map file's layers section: records of each layer's kind, visibility and name, plus
 * per-cell flips, written after the cells and before the objects section, and only when the map
 * departs from the defaults. Maps go through write_map and read_map in a scratch directory.
 * plain_file rebuilds the bytes written when no layer section is needed, older_read mimics a
 * reader that knows only the cells and the objects section, and cells_of gives the map that reader
 * should end with. Random maps must round-trip exactly, fixed maps must give exact text, and
 * malformed sections must refuse the load with a one-line message.
 */
#include "map/layer_section.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "map/map_file.h"
#include "map/object_checks.h"
#include "map/object_section.h"
#include "tests/support/file_bytes.h"
#include "tests/support/object_maps.h"
#include "tests/support/same_map.h"
#include "tests/support/scratch_dir.h"

namespace {

// Two tile layers of 3x2 cells at tile size 8, with one tile index and one flag set.
TileMap small_map() {  // 6 cells a layer
    TileMap map;
    map.set_size(2, 3, 2);
    map.tile_size = 8;
    map.tiles[1].index = 5;
    map.tiles[7].flags[0] = true;
    return map;
}

// The file as the writer before layers had names wrote it: the cells, then the objects section.
std::string plain_file(const TileMap& map) {
    std::ostringstream out;
    out << map.width << '\n' << map.height << '\n' << map.layers << '\n' << map.tile_size << '\n';
    // Cells go layer by layer, column by column, each column from its first row, three numbers per
    // cell. Flips have no place here.
    for (int k = 0; k < map.layers; ++k)
        for (int x = 0; x < map.width; ++x)
            for (int y = 0; y < map.height; ++y) {
                const Tile& t = map.cell(k, x, y);
                out << t.index << ' ' << t.flags[0] << ' ' << t.flags[1] << ' ';
            }
    // The objects section follows the cells directly when the map has one.
    return out.str() + (has_object_section(map) ? object_section(map) : "");
}

// What the builds before the layers section get of a file: the oldest, by formatted extraction,
// only the cells; the later ones the objects too, when the first text after the cells opens
// the objects section, and the cells alone otherwise.
struct OlderRead {
    bool ok = false;
    TileMap cells;
    bool reads_objects = false;
};
OlderRead older_read(const std::string& text) {
    OlderRead got;
    std::istringstream in(text);
    long width, height, layers, tile_size;
    // Returns with ok false if the header cannot be parsed or set_size refuses the sizes.
    if (!(in >> width >> height >> layers >> tile_size) || !got.cells.set_size(int(layers), int(width), int(height)))
        return got;
    got.cells.tile_size = int16_t(tile_size);
    for (int k = 0; k < layers; ++k)
        for (int x = 0; x < width; ++x)
            for (int y = 0; y < height; ++y) {
                long index, f0, f1;
                if (!(in >> index >> f0 >> f1)) return got;
                Tile& t = got.cells.cell(k, x, y);
                t.index = int16_t(index);
                // Any nonzero number reads as a set flag.
                t.flags[0] = f0 != 0, t.flags[1] = f1 != 0;
            }
    got.ok = true;
    std::string line;
    // Skips the rest of the last cell line and any blank or whitespace-only lines, so the first
    // line holding text decides. If that line is the layers header, the objects are not read.
    while (std::getline(in, line) && line.find_first_not_of(" \t\r\n\v\f") == std::string::npos) {
    }
    got.reads_objects = opens_section(line, kObjectSectionWord);
    return got;
}

// The cells of `map` alone: its stack the default, its flips none.
TileMap cells_of(const TileMap& map) {
    // Copies the tiles but zeroes every cell's flips, since the plain cell format has no place for
    // them.
    TileMap plain;
    plain.set_size(map.layers, map.width, map.height);
    plain.tile_size = map.tile_size;
    plain.tiles = map.tiles;
    for (Tile& t : plain.tiles) t.flips = 0;
    return plain;
}

class LayerSectionTest : public testing::Test {
protected:
    std::string path(const std::string& name) const { return dir_ / name; }
    std::string saved(const TileMap& map) {
        std::string error;
        EXPECT_TRUE(write_map(map, path("out.map"), error)) << error;
        return read_file(path("out.map"));
    }
    bool load(const std::string& text, TileMap& map, std::string& error) {
        write_file(path("in.map"), text);
        return read_map(path("in.map"), map, error);
    }
    // The reason a load of `text` gives; the map it was to replace stays as it was.
    std::string refusal(const std::string& text) {
        TileMap map = small_map();
        std::string error;
        EXPECT_FALSE(load(text, map, error));
        // The map passed in must come out equal to small_map().
        EXPECT_TRUE(map == small_map());
        EXPECT_EQ(error.find('\n'), std::string::npos);
        return error;
    }
    ScratchDir dir_;
};

// Names with quotes, backslashes, text that looks escaped or like a record, and non-ASCII;
// no control characters, which no name may hold.
std::string random_name(std::mt19937& rng) {
    static const char* const kPieces[] = {"a", " ", "\"", "\\", "\\n", "\\\"", "\xc3\xa9", "\xf0\x9f\x98\x80",
                                          "&amp;", "end", "tiles shown \"\"", "flips 0 7", "tilemap-objects 1"};
    // Control characters are removed from kHostileText, because no name may hold them.
    std::string hostile = kHostileText;
    hostile.erase(std::remove_if(hostile.begin(), hostile.end(), [](char c) { return (unsigned char)c < 0x20; }),
                  hostile.end());
    switch (rng() % 6) {
        case 0: return "";
        case 1: return hostile;
        // kMaxNameBytes quotes keep the name at the limit, while each quote must be escaped in the
        // file, so the written field is longer than the name.
        case 2: return std::string(kMaxNameBytes, '"');
        default: {
            std::string name;
            for (int n = int(rng() % 6); n > 0; --n) name += kPieces[rng() % std::size(kPieces)];
            return name;
        }
    }
}

TileMap random_map(std::mt19937& rng, bool defaults_only) {
    TileMap map;
    map.set_size(1 + int(rng() % 4), 1 + int(rng() % 70), 1 + int(rng() % 70));
    map.tile_size = 16;
    for (Tile& t : map.tiles) t.index = int16_t(int(rng() % 300) - 1), t.flags[0] = rng() % 3 == 0;
    // A cell gets flips when rng() % 8 falls below 2 * odds + 1 + (odds == 3). That is 3 in 8 for
    // odds 1, 5 in 8 for odds 2, and all 8 for odds 3.
    const int flip_odds = int(rng() % 4);  // none, a few cells, most, all
    for (Tile& t : map.tiles)
        if (!defaults_only && flip_odds > 0 && int(rng() % 8) < 2 * flip_odds + 1 + (flip_odds == 3))
            t.flips = uint8_t(rng() % 8);
    // Object ids run on across groups, so they stay distinct within the map.
    int32_t id = 1;
    for (int n = int(rng() % 4); n > 0; --n) {
        Layer group = object_layer(random_name(rng));
        for (int i = int(rng() % 3); i > 0; --i) {
            MapObject o = test_object(id++, double(rng() % 500), 0.5, 16, 0);
            o.name = random_name(rng);
            group.objects.push_back(o);
        }
        // With defaults_only, object layers go on top and names and visibility are left alone, so
        // no layers section is needed.
        const size_t place = defaults_only ? map.stack.size() : rng() % (map.stack.size() + 1);
        map.stack.insert(map.stack.begin() + std::ptrdiff_t(place), group);
    }
    // Map properties alone never call for a layers section.
    if (rng() % 4 == 0) map.properties = {{"title", PropertyType::String, kHostileText}};
    if (!defaults_only)
        for (Layer& l : map.stack) {
            if (l.kind == LayerKind::Tiles && rng() % 2) l.name = random_name(rng);
            l.visible = rng() % 3 != 0;
        }
    return map;
}

TEST_F(LayerSectionTest, RandomMapsRoundTripExactlyAndDefaultsWriteTheOldBytes) {
    std::mt19937 rng(20261217);
    for (int round = 0; round < 300; ++round) {
        const bool defaults_only = round % 3 == 0;
        const TileMap map = random_map(rng, defaults_only);
        SCOPED_TRACE("round " + std::to_string(round));
        std::string error;
        TileMap checked = map;
        // Checked on a copy, since check_map_objects takes the map by non-const reference.
        ASSERT_TRUE(check_map_objects(checked, error)) << error;

        const std::string bytes = saved(map);
        TileMap back;
        ASSERT_TRUE(read_map(path("out.map"), back, error)) << error;
        EXPECT_TRUE(same_map(back, map));
        EXPECT_TRUE(back == map);
        EXPECT_TRUE(!defaults_only || !has_layer_section(map));
        // Without a layers section, the bytes match the plain format exactly.
        if (!has_layer_section(map)) {
            EXPECT_EQ(bytes, plain_file(map));
            EXPECT_EQ(bytes.find("tilemap-layers"), std::string::npos);
        }
        // Older builds still get the cells, and the objects only when no layers section precedes them.
        const OlderRead older = older_read(bytes);
        ASSERT_TRUE(older.ok);
        EXPECT_TRUE(older.cells == cells_of(map));
        EXPECT_EQ(older.reads_objects, has_object_section(map) && !has_layer_section(map));
    }
}

TEST_F(LayerSectionTest, TheSectionComesBetweenTheCellsAndTheObjects) {
    TileMap map = small_map();
    // A quote and backslash in the name are written escaped, as the expected text shows.
    map.tile_layer(0).name = "gr\"ound\\";
    map.tile_layer(1).visible = false;
    map.stack.insert(map.stack.begin() + 1, object_layer("spawns", {test_object(1, 16, 8, 0, 0)}));
    // Only tile layer 1 gets a flips line. With height 2 and column order, cell (0,1) is the
    // second digit and (2,0) the fifth of "020050".
    map.cell(1, 2, 0).flips = kFlipHorizontal | kFlipDiagonal;
    map.cell(1, 0, 1).flips = kFlipVertical;
    const std::string cells = plain_file(small_map());
    // The object layer is written as "objects shown" with no name. Its name "spawns" goes on the
    // group line in the objects section.
    EXPECT_EQ(saved(map), cells +
                              "\ntilemap-layers 1\n"
                              "tiles shown \"gr\\\"ound\\\\\"\n"
                              "objects shown\n"
                              "tiles hidden \"\"\n"
                              "flips 1 020050\n"
                              "end\n"
                              "\ntilemap-objects 1\n"
                              "group \"spawns\"\n"
                              "object 1 16 8 0 0 \"\" \"\"\n"
                              "end\n");
    TileMap back;
    std::string error;
    ASSERT_TRUE(read_map(path("out.map"), back, error)) << error;
    EXPECT_TRUE(back == map);
}

TEST_F(LayerSectionTest, EachDepartureFromTheDefaultsAndNothingElseWritesTheSection) {
    const struct {
        const char* name;
        void (*change)(TileMap&);
        bool section;
    } cases[] = {
        {"a named tile layer", [](TileMap& m) { m.tile_layer(1).name = "top"; }, true},
        {"a hidden tile layer", [](TileMap& m) { m.tile_layer(0).visible = false; }, true},
        {"a hidden object layer", [](TileMap& m) { m.stack.push_back(object_layer("g")); m.stack.back().visible = false; }, true},
        {"an object layer below a tile layer", [](TileMap& m) { m.stack.insert(m.stack.begin(), object_layer("")); }, true},
        {"one flipped cell", [](TileMap& m) { m.tiles.back().flips = kFlipVertical; }, true},
        {"a named object layer on top", [](TileMap& m) { m.stack.push_back(object_layer("named")); }, false},
        {"map properties", [](TileMap& m) { m.properties = {{"p", PropertyType::Int, "1"}}; }, false},
    };
    // A named object layer on top and map properties are the two cases that must not write the
    // section.
    for (const auto& c : cases) {
        TileMap map = small_map();
        c.change(map);
        EXPECT_EQ(has_layer_section(map), c.section) << c.name;
        EXPECT_EQ(saved(map).find("\ntilemap-layers 1\n") != std::string::npos, c.section) << c.name;
    }
}

TEST_F(LayerSectionTest, FlipsGoFourThousandNinetySixALineAndReadInAnySplit) {
    TileMap map;
    map.set_size(2, 100, 50);  // 5000 cells a layer
    // Every third cell gets flips 1 to 7, never 0.
    for (size_t i = 0; i < map.tiles.size(); i += 3) map.tiles[i].flips = uint8_t(1 + i % 7);
    const std::string text = saved(map);
    size_t lines = 0;
    for (size_t at = text.find("\nflips "); at != std::string::npos; at = text.find("\nflips ", at + 1)) {
        const size_t end = text.find('\n', at + 1);
        // Each layer's 5000 digits go as a line of 4096 and then one of 904, so line lengths
        // alternate and there are four lines.
        EXPECT_EQ(end - at - 1, std::string("flips 0 ").size() + (lines % 2 == 0 ? 4096 : 904));
        ++lines;
    }
    EXPECT_EQ(lines, 4u);

    // The same flips in lines of 1, 2500 and 5000 digits, with CR LF line ends.
    std::string split = text.substr(0, text.find("\nflips ")) + "\r\n";
    std::string digits[2];
    // Digits are gathered in file order, column by column.
    for (int k = 0; k < 2; ++k)
        for (int x = 0; x < map.width; ++x)
            for (int y = 0; y < map.height; ++y) digits[k] += char('0' + map.cell(k, x, y).flips);
    // Splits layer 0's digits into lines of 1, 2499 and 2500 digits, one of them ending in a space
    // and tab before CR LF.
    split += "flips 0 " + digits[0].substr(0, 1) + "\r\nflips 0 " + digits[0].substr(1, 2499) + " \t\r\n";
    split += "flips 0 " + digits[0].substr(2500) + "\r\nflips 1 " + digits[1] + "\r\nend\r\n";
    TileMap back;
    std::string error;
    ASSERT_TRUE(load(split, back, error)) << error;
    EXPECT_TRUE(back == map);
}

// Cells go between the map and the file a band of columns at a time (map/column_bands.h): whole
// columns, fewer of them as columns grow, and parts of one column past 32768 cells.
TEST_F(LayerSectionTest, MapsOfEveryShapeKeepTheFileOrderOfCellsAndFlips) {
    std::mt19937 rng(7);
    // 70000 rows pass 32768, so a single column is split. 40000 columns of one cell each gives
    // many small columns, and 17x3 is a small map.
    for (const auto& [width, height] : std::vector<std::pair<int, int>>{{1, 70000}, {3, 20000}, {7, 5000}, {40000, 1}, {17, 3}}) {
        TileMap map;
        map.set_size(2, width, height);
        for (Tile& t : map.tiles) t.index = int16_t(rng() % 500), t.flags[1] = rng() % 2, t.flips = uint8_t(rng() % 8);
        const std::string bytes = saved(map);
        const std::string cells = plain_file(cells_of(map));
        // The file still opens with exactly the plain cell text.
        EXPECT_EQ(bytes.substr(0, cells.size()), cells) << width << "x" << height;
        std::string digits;
        for (int x = 0; x < width; ++x)
            for (int y = 0; y < height; ++y) digits += char('0' + map.cell(1, x, y).flips);
        // Layer 1's first flips line is a full kFlipsPerLine digits.
        EXPECT_NE(bytes.find("\nflips 1 " + digits.substr(0, kFlipsPerLine) + "\n"), std::string::npos);
        TileMap back;
        std::string error;
        ASSERT_TRUE(read_map(path("out.map"), back, error)) << error;
        EXPECT_TRUE(back == map) << width << "x" << height;
    }
}

TEST_F(LayerSectionTest, LineEndsAndBlankLinesBetweenTheSectionsLoadTheSameMap) {
    TileMap map = with_objects(small_map());
    map.tile_layer(0).name = "ground";
    map.stack.back().visible = false;
    map.tiles[3].flips = 7;
    const std::string canonical = saved(map);
    const auto replaced = [](std::string text, const std::string& from, const std::string& to) {
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
        return text;
    };
    // The variants are CR LF line ends, trailing whitespace, blank and whitespace-only lines
    // between the sections, and no blank line at all.
    for (const std::string& variant :
         {replaced(canonical, "\n", "\r\n"), replaced(canonical, "\n", " \t\n"),
          replaced(canonical, "end\n\ntilemap-objects", "end\n \n\r\n\ntilemap-objects"),
          replaced(canonical, "end\n\ntilemap-objects", "end\ntilemap-objects")}) {
        TileMap back;
        std::string error;
        ASSERT_TRUE(load(variant, back, error)) << error;
        EXPECT_TRUE(back == map);
    }
}

TEST_F(LayerSectionTest, MalformedSectionsRefuseTheLoadWithLineAndField) {
    const std::string cells = plain_file(small_map()) + "\n";
    const std::string two = "tilemap-layers 1\ntiles shown \"\"\ntiles shown \"\"\n";
    const struct {
        std::string text;  // after the cells
        const char* reason;
    } cases[] = {
        {"tilemap-layers 2\nend\n", "the layers section is version 2; this build reads version 1"},
        {"tilemap-layers one\nend\n", "layers section line 1: the header \"tilemap-layers one\" is not \"tilemap-layers 1\""},
        {two, "layers section ends early, before its end line"},
        {"tilemap-layers 1\ntiles shown \"\"\nend\n", "layers section line 3: the end line after 1 of the header's 2 tile layers"},
        {two + "tiles shown \"\"\nend\n", "layers section line 4: more tile layers than the header's 2"},
        {"tilemap-layers 1\ntiles visible \"\"\n", "layers section line 2: field 2 (visibility) is malformed"},
        {"tilemap-layers 1\ntiles\n", "line 2: field 2 (visibility) is malformed"},
        {"tilemap-layers 1\ntiles shown ground\n", "line 2: field 3 (name) is malformed"},
        {"tilemap-layers 1\ntiles shown \"a\\q\"\n", "line 2: field 3 (name) is malformed"},
        {"tilemap-layers 1\ntiles shown \"a\\tb\"\n", "line 2: field 3 (name): a layer name holds a control character"},
        {"tilemap-layers 1\ntiles shown \"" + std::string(kMaxNameBytes + 1, 'n') + "\"\n",
         "line 2: field 3 (name): a layer name of 256 bytes is over the limit of 255"},
        {"tilemap-layers 1\ntiles shown \"\" \"\"\n", "line 2: field 4: text after the last field"},
        {"tilemap-layers 1\nobjects hidden \"g\"\n", "line 2: field 3: text after the last field"},
        {"tilemap-layers 1\nlayer shown\n", "line 2: unknown record \"layer\""},
        {two + "flips x 000000\n", "line 4: field 2 (tile layer) is malformed"},
        {two + "flips 2 000000\n", "line 4: field 2 (tile layer): 2 is not one of the header's 2 tile layers"},
        {two + "flips -1 000000\n", "line 4: field 2 (tile layer): -1 is not one of"},
        {two + "flips 0\n", "line 4: field 3 (flips) is malformed"},
        {two + "flips 0 000080\n", "line 4: field 3 (flips) is malformed at digit 5"},
        {two + "flips 0 00-000\n", "line 4: field 3 (flips) is malformed at digit 3"},
        {two + "flips 0 0000000\n", "line 4: field 3 (flips): more flips than tile layer 0's 6 cells"},
        {two + "flips 0 000000\nflips 0 1\n", "line 5: field 3 (flips): more flips than tile layer 0's 6 cells"},
        {two + "flips 0 000000 1\n", "line 4: field 4: text after the last field"},
        {two + "flips 0 0001\nend\n", "line 5: the flips of tile layer 0 end after 4 of its 6 cells"},
        {two + "flips 0 0001\nflips 1 000000\nend\n", "line 5: the flips of tile layer 0 end after 4 of its 6 cells"},
        {two + "flips 1 000000\nflips 0 000000\nend\n",
         "line 5: field 2 (tile layer): flips of tile layer 0 after those of tile layer 1"},
        {"tilemap-layers 1\ntiles shown \"" + std::string(kMaxSectionLine, 'g') + "\"\n", "line 2: field 3 (name) is malformed"},
        {two + "objects shown\nend\n", "the layers section lists 1 object layer, but no group follows it in an objects section"},
        {two + "objects shown\nend\njunk\n", "lists 1 object layer, but no group follows it"},
        {two + "objects shown\nend\n\ntilemap-objects 1\nmap-property int \"a\" \"1\"\nend\n", "but no group follows it"},
        {two + "objects shown\nend\n\ntilemap-objects 1\ngroup \"a\"\ngroup \"b\"\nend\n",
         "the layers section lists 1 object layer, but the objects section has 2 groups"},
        {two + "end\n\ntilemap-objects 1\ngroup \"a\"\nend\n",
         "the layers section lists 0 object layers, but the objects section has 1 group"},
        {two + "end\n\ntilemap-objects 1\nthing\nend\n", "objects section line 2: unknown record \"thing\""},
    };
    for (const auto& c : cases) {
        // refusal also checks that the map is unchanged and the message is one line. The expected
        // reason need only appear inside the message.
        const std::string got = refusal(cells + c.text);
        EXPECT_NE(got.find(c.reason), std::string::npos) << c.text.substr(0, 200) << " gave: " << got;
    }
}

TEST_F(LayerSectionTest, OtherTextAfterTheLayersSectionIsIgnoredAsAfterTheCells) {
    TileMap map = small_map();
    map.tile_layer(1).name = "top";
    const std::string canonical = saved(map);
    // Junk, an indented objects header, and a second layers section are each ignored, and the load
    // gives the written map.
    for (const std::string tail : {"junk\n", "\n  tilemap-objects 1\nthing\n", "tilemap-layers 1\nend\n"}) {
        TileMap back;
        std::string error;
        ASSERT_TRUE(load(canonical + tail, back, error)) << tail << ": " << error;
        EXPECT_TRUE(back == map) << tail;
    }
}

}  // namespace
