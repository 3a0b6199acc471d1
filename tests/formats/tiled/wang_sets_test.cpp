// Corner wang sets read from tilesets as Tiled 1.8 writes them (meadow.tsx and meadow.json,
// written by `tiled --export-tileset`), and hostile variants of them.
#include "formats/tiled/wang_sets.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <random>

#include "formats/tiled/tsx_file.h"
#include "map/tile_sheet.h"
#include "tests/support/file_bytes.h"
#include "tests/support/scratch_dir.h"

namespace {

// Reads the whole fixture from TILEMAP_FIXTURES/tiled/ as bytes. A file that cannot be opened
// gives an empty string, so the test then fails at the parse, not here.
std::string fixture(const char* name) {
    std::ifstream in(std::string(TILEMAP_FIXTURES) + "/tiled/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Tile ids in the fixtures are read against this. By the formula below, tile id 23 is row 2,
// column 3 of the image and lands at sheet index 2 * 30 + 3 = 63.
const WangTileset kMeadow{16, 10};  // its image is 10 tiles across, the sheet 30

// Tile id i of the meadow lies at sheet index (i / 10) * 30 + i % 10.
TerrainSets meadow_sets() {
    // The expected result of reading meadow.tsx or meadow.json against kMeadow, so every tile
    // number here is a sheet index, not a Tiled id.
    TerrainSet a;
    a.name = "Meadow";
    // Sheet index 32 is the set's tile id 12, from 1 * 30 + 2. The edge-set case below finds this
    // set by that tile="12".
    a.tile = 32;
    // Each terrain is name, colour, sheet tile and probability. Grass shows tile id 0 and Mud tile
    // id 1; both lie in the first row, so their indices are the same.
    a.terrains = {{"Grass", "#ff0000", 0, 1}, {"Mud", "#00ff00", 1, 0.5f}};
    // Each tile is sheet index, four corner values and probability, where corner value 1 is Grass
    // and 2 is Mud. Index 31 is tile id 11 and 63 is tile id 23. Tile id 2 keeps its index and
    // carries the fixture's probability 0.25.
    a.tiles = {{0, {1, 1, 1, 1}, 1}, {1, {2, 2, 2, 2}, 1}, {2, {1, 1, 1, 1}, 0.25f},
               {31, {1, 1, 2, 1}, 1}, {63, {1, 2, 1, 2}, 1}};
    TerrainSet b;
    b.name = "Shore";
    // Sand's sheet tile 90 and the one tile at 90 are both tile id 30, from 3 * 30 + 0. The cases
    // below rewrite tile="30" and tileid="30".
    b.terrains = {{"Sand", "#e0c878", 90, 1}};
    b.tiles = {{90, {1, 1, 1, 1}, 1}};
    return {a, b};
}

// Parses the text with pugixml and reads the wang sets under its root element against kMeadow.
// Text that does not parse sets "not XML" and returns false through the comma expression without
// touching out.
bool read_tsx_text(const std::string& text, TerrainSets& out, std::string& error) {
    pugi::xml_document xml;
    if (!xml.load_string(text.c_str())) return error = "not XML", false;
    return read_wang_sets(xml.document_element(), kMeadow, out, error);
}

// Tiled's own two exports of one tileset must both yield exactly meadow_sets().
TEST(WangSets, TiledsTsxAndJsonGiveTheSameTerrainSets) {
    TerrainSets from_tsx, from_json;
    std::string error;
    ASSERT_TRUE(read_tsx_text(fixture("meadow.tsx"), from_tsx, error)) << error;
    EXPECT_TRUE(from_tsx == meadow_sets());
    ASSERT_TRUE(read_wang_sets(nlohmann::json::parse(fixture("meadow.json")), kMeadow, from_json, error)) << error;
    EXPECT_TRUE(from_json == meadow_sets());
}

TEST(WangSets, WrittenSetsReadBackInBothForms) {
    TerrainSets sets = meadow_sets();
    // Gives Shore's tile a probability other than 1, so the round trip has to carry it in both
    // forms.
    sets[1].tiles[0].probability = 0.3f;
    pugi::xml_document xml;
    pugi::xml_node tileset = xml.append_child("tileset");
    // Both writers take a tile size and write the sets of that size; the size-32 write at the end
    // shows this by writing nothing.
    write_wang_sets(tileset, sets, 16);
    nlohmann::json j = nlohmann::json::object();
    write_wang_sets(j, sets, 16);
    TerrainSets from_tsx, from_json;
    std::string error;
    // With the image as wide as the sheet, an id's row and column give back the same index, so
    // each index read equals the one written: 63 gives 2 * 30 + 3 = 63.
    const WangTileset sheet{16, 30};
    ASSERT_TRUE(read_wang_sets(tileset, sheet, from_tsx, error)) << error;
    // Dumping and parsing again makes the read see the values as text, as it would from a file.
    ASSERT_TRUE(read_wang_sets(nlohmann::json::parse(j.dump()), sheet, from_json, error)) << error;
    EXPECT_TRUE(from_tsx == sets);
    EXPECT_TRUE(from_json == sets);
    pugi::xml_document none;
    write_wang_sets(none.append_child("tileset"), sets, 32);  // no set of that size
    // Nothing at all, not even an empty container for wang sets, may be added to the tileset node.
    EXPECT_FALSE(none.document_element().first_child());
}

// Each case rewrites the first match of from in meadow.tsx. The read must then fail with exactly
// the reason given, a single line naming the set and the item at fault.
TEST(WangSets, HostileTilesetsAreRefusedWithOneLine) {
    const std::string good = fixture("meadow.tsx");
    std::string many_colours;
    // With these 255 placed before Sand, Shore has 256 colours, past the limit of 254.
    for (int i = 0; i < 255; ++i) many_colours += "<wangcolor name=\"c\" color=\"#000000\" tile=\"-1\"/>";
    struct Case {
        const char* name;
        std::string from, to;
        std::string reason;
    } cases[] = {
        {"an edge set", "type=\"corner\" tile=\"12\"", "type=\"edge\" tile=\"12\"",
         "wang set \"Meadow\" is of type \"edge\"; only corner sets are terrains here"},
        {"a mixed set", "type=\"corner\" tile=\"-1\"", "type=\"mixed\" tile=\"-1\"",
         "wang set \"Shore\" is of type \"mixed\"; only corner sets are terrains here"},
        {"nine values", "wangid=\"0,1,0,1,0,1,0,1\"/>\n   <wangtile tileid=\"1\"",
         "wangid=\"0,1,0,1,0,1,0,1,0\"/>\n   <wangtile tileid=\"1\"",
         "wang set \"Meadow\" tile 0 has the wangid \"0,1,0,1,0,1,0,1,0\", not eight numbers"},
        {"seven values", "wangid=\"0,2,0,2,0,2,0,2\"", "wangid=\"0,2,0,2,0,2,0\"",
         "wang set \"Meadow\" tile 1 has the wangid \"0,2,0,2,0,2,0\", not eight numbers"},
        {"an edge value", "wangid=\"0,2,0,2,0,2,0,2\"", "wangid=\"2,2,0,2,0,2,0,2\"",
         "wang set \"Meadow\" tile 1 has an edge in its wangid; only corners make terrains"},
        {"a colour past the set's", "wangid=\"0,2,0,2,0,2,0,2\"", "wangid=\"0,3,0,2,0,2,0,2\"",
         "wang set \"Meadow\" tile 1 has the wangid value 3, of 2 colours"},
        {"a tile past the sheet", "tileid=\"23\"", "tileid=\"600\"", "wang set \"Meadow\" tile 600 is past the sheet"},
        {"a tile past the sheet's width", "tileid=\"23\"", "tileid=\"-5\"",
         "wang set \"Meadow\" tile -5 is past the sheet"},
        {"a huge tile id", "tileid=\"23\"", "tileid=\"99999999999999999999\"",
         "wang set \"Meadow\" <wangtile> has tileid=\"99999999999999999999\", not a whole number"},
        {"a colour's tile past the sheet", "tile=\"30\"", "tile=\"6000\"",
         "wang set \"Shore\" colour \"Sand\" shows tile 6000, past the sheet"},
        {"255 colours", "<wangcolor name=\"Sand\"", many_colours + "<wangcolor name=\"Sand\"",
         "wang set \"Shore\" has more than 254 colours"},
        {"a bad probability", "probability=\"0.25\"", "probability=\"lots\"",
         "<tile> 2 has the probability \"lots\""},
        {"a bad colour", "#e0c878", "e0c878", "wang set \"Shore\" colour \"Sand\" has the colour \"e0c878\", not #rrggbb"},
        {"a tile in two sets", "tileid=\"30\"", "tileid=\"0\"", "terrain set 2 tile 0 is in a terrain set already"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = good;
        // The ASSERT stops the case if the fixture no longer holds the text the case means to
        // rewrite.
        const size_t at = text.find(c.from);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, c.from.size(), c.to);
        // Out starts with only Meadow, so a refused read must leave an existing set list exactly
        // as it was, neither cleared nor partly appended.
        TerrainSets out = meadow_sets();
        out.pop_back();
        const TerrainSets before = out;
        std::string error;
        EXPECT_FALSE(read_tsx_text(text, out, error));
        EXPECT_EQ(error, c.reason);
        EXPECT_TRUE(out == before);
    }
}

TEST(TsxFile, TheSheetsTsxReadsBackItsSetsAndAFileThatIsNotATilesetIsRefused) {
    ScratchDir dir("tsx_file_test");
    const std::string path = dir.path() + "/sheet.tsx";
    // The sheet's own file is read by path without kMeadow, so indices past the meadow's tiles
    // come back unchanged.
    TerrainSets sets = meadow_sets();
    for (TerrainSet& s : sets)
        for (TerrainTile& t : s.tiles) t.tile += 300;  // beyond the meadow's 60
    {
        // The temporary stream is flushed and closed at the end of its statement, before the read
        // opens the file.
        std::ofstream(path) << sheet_tsx_text("sheet", "sheet.png", 16, sets);
    }
    TerrainSets back;
    std::string error;
    ASSERT_TRUE(read_tsx_terrains(path, back, error)) << error;
    EXPECT_TRUE(back == sets);
    // A well-formed file whose root is not a tileset must be refused.
    std::ofstream(path) << "<map/>";
    EXPECT_FALSE(read_tsx_terrains(path, back, error));
    EXPECT_FALSE(read_tsx_terrains(dir.path() + "/none.tsx", back, error));
    // The reason for a missing file is the system's message alone, without the path.
    EXPECT_EQ(error, "No such file or directory");
}

// The sheet's .tsx files as the extract writes them: that of the first set's size, then one
// for each other size.
void write_sheet_tsx_files(const std::string& tsx, const TerrainSets& sets) {
    // The main file takes the tile size tsx_tile_size picks. Each other size gets its own file
    // named by other_size_tsx, such as sheet-24.tsx, and every file is given the full set list.
    std::ofstream(tsx) << sheet_tsx_text("sheet", "sheet.png", tsx_tile_size(sets), sets);
    for (int size : other_tile_sizes(sets))
        std::ofstream(other_size_tsx(tsx, size)) << sheet_tsx_text("sheet", "sheet.png", size, sets);
}

// Sets of random tile sizes in random order, each tile of a size in one set only.
TerrainSets random_sets(std::mt19937& rng) {
    // next_tile counts the tiles used per tile size, so ids within one size never repeat across
    // sets and no tile is in two terrain sets. Each count stops at tiles_in_sheet, so a set may
    // get fewer tiles than drawn, or none.
    const int sizes[] = {8, 16, 20, 24, 32, 256};
    std::map<int, int32_t> next_tile;
    // One to six sets.
    TerrainSets sets(1 + rng() % 6);
    for (std::size_t i = 0; i < sets.size(); ++i) {
        TerrainSet& s = sets[i];
        s.name = "set " + std::to_string(i);
        s.tile_size = sizes[rng() % 6];
        s.terrains.resize(1 + rng() % 3);
        // Probabilities 0, 0.5 and 1 here, and 1 or 0.75 below, are exact in binary floating
        // point, so the written text reads back to values that compare equal.
        for (Terrain& t : s.terrains) t.name = "t", t.probability = float(rng() % 3) / 2;
        for (int n = int(rng() % 3); n > 0 && next_tile[s.tile_size] < tiles_in_sheet(s.tile_size); --n) {
            TerrainTile t;
            t.tile = next_tile[s.tile_size]++;
            // Corner values run from 0 to the set's terrain count.
            for (uint8_t& c : t.corners) c = uint8_t(rng() % (s.terrains.size() + 1));
            t.probability = rng() % 2 ? 1 : 0.75f;
            s.tiles.push_back(t);
        }
    }
    return sets;
}

TEST(TsxFile, SetsOfAnyTileSizesComeBackInTheirOrder) {
    // A fixed seed makes a failing round reproducible by its number. Each round gets a new scratch
    // folder, so no file from an earlier round remains.
    std::mt19937 rng(7);
    for (int round = 0; round < 200; ++round) {
        ScratchDir dir("tsx_sizes_test");
        const std::string tsx = dir / "sheet.tsx";
        const TerrainSets sets = random_sets(rng);
        write_sheet_tsx_files(tsx, sets);
        TerrainSets back;
        std::string error;
        ASSERT_TRUE(read_tsx_terrains(tsx, back, error)) << round << ": " << error;
        EXPECT_TRUE(back == sets) << round;
    }
}

TEST(TsxFile, PlacesOrderTheSetsAndTheirFaultsAreRefusedWithOneLine) {
    ScratchDir dir("tsx_places_test");
    const std::string tsx = dir / "sheet.tsx";
    TerrainSets sets = meadow_sets();
    // At size 24, Shore moves to sheet-24.tsx, which sheet.tsx lists in its "other tile sizes"
    // property. Meadow and Third stay in sheet.tsx.
    sets[1].tile_size = 24;
    TerrainSet third = sets[0];
    // Third shows no tile for itself or its terrains and holds only sheet index 400.
    third.name = "Third", third.tile = -1, third.terrains[0].tile = -1, third.terrains[1].tile = -1;
    third.tiles = {{400, {1, 1, 1, 1}, 1}};
    sets.push_back(third);  // 16, 24, 16
    write_sheet_tsx_files(tsx, sets);
    // The written files are kept as text so that each case starts from them.
    const std::string good = read_file(tsx), good24 = read_file(dir / "sheet-24.tsx");
    // A valid tileset of tile size 20 holding Shore, for the case that puts it where the size-24
    // file is expected.
    TerrainSets at20 = {sets[1]};
    at20[0].tile_size = 20;
    const std::string wrong24 = sheet_tsx_text("sheet", "sheet.png", 20, at20);
    struct Case {
        const char* name;
        std::string from, to;  // in sheet.tsx
        std::string reason;    // "" for a good read, whose order is `order`
        std::vector<std::string> order;
        bool wrong24 = false;  // sheet-24.tsx at another tile size
    } cases[] = {
        {"as written", "", "", "", {"Meadow", "Shore", "Third"}},
        {"a set without a place goes last", "<property name=\"place\" type=\"int\" value=\"0\" />", "", "",
         {"Shore", "Third", "Meadow"}},
        {"a shared place keeps the order read", "value=\"2\"", "value=\"0\"", "", {"Meadow", "Third", "Shore"}},
        {"a place that is no number", "value=\"2\"", "value=\"2nd\"", "wang set \"Third\" has the place \"2nd\", not a whole number", {}},
        {"a tile size listed twice", "value=\"24\"", "value=\"24,24\"",
         "its property \"other tile sizes\" is \"24,24\", not other tile sizes of 1..256 between commas", {}},
        {"its own tile size listed", "value=\"24\"", "value=\"16\"",
         "its property \"other tile sizes\" is \"16\", not other tile sizes of 1..256 between commas", {}},
        {"a tile size past the sheet", "value=\"24\"", "value=\"24,300\"",
         "its property \"other tile sizes\" is \"24,300\", not other tile sizes of 1..256 between commas", {}},
        {"a listed file missing", "value=\"24\"", "value=\"24,32\"",
         "its tileset of tile size 32, sheet-32.tsx: No such file or directory", {}},
        {"a listed file of another size", "", "", "its tileset of tile size 24, sheet-24.tsx, has tiles of 20", {}, true},
    };
    // The order follows each set's place property. With Meadow's place removed, Meadow goes after
    // the placed sets. With Third sharing Meadow's place 0, the two keep their order in sheet.tsx,
    // ahead of Shore.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = good;
        if (!c.from.empty()) {
            const size_t at = text.find(c.from);
            ASSERT_NE(at, std::string::npos);
            text.replace(at, c.from.size(), c.to);
        }
        write_file(tsx, text);
        // Both files are rewritten in every case, so one case's edits never reach the next.
        write_file(dir / "sheet-24.tsx", c.wrong24 ? wrong24 : good24);
        // A refused read must leave back as it was; for a good read, the order is checked by set
        // names.
        TerrainSets back = meadow_sets();
        const TerrainSets before = back;
        std::string error;
        const bool ok = read_tsx_terrains(tsx, back, error);
        EXPECT_EQ(ok, c.reason.empty()) << error;
        if (!ok) {
            EXPECT_EQ(error, c.reason);
            EXPECT_TRUE(back == before);
            continue;
        }
        std::vector<std::string> names;
        for (const TerrainSet& s : back) names.push_back(s.name);
        EXPECT_EQ(names, c.order);
    }
}

}  // namespace
