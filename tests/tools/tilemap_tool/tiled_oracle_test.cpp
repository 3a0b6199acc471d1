// Tiled's own programs judge what tilemap-tool writes: tmxrasterizer draws our TMX, and
// `tiled --export-map` converts our TMX and JSON into each other for import to read back.
#define ALLEGRO_NO_MAGIC_MAIN
#include <allegro.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>

#include "formats/datafile/reader.h"
#include "formats/datafile/writer.h"
#include "formats/image/map_picture.h"
#include "formats/image/png_file.h"
#include "formats/tiled/layer_data.h"
#include "formats/tiled/tiled_file.h"
#include "formats/tiled/wang_sets.h"
#include "map/map_file.h"
#include "tests/support/editor_fixture.h"
#include "tests/support/mixed_terrains.h"
#include "tests/support/object_maps.h"
#include "tests/support/same_map.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/tiled_run.h"

namespace {

std::string bytes_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

const std::string kData = std::filesystem::absolute("data.dat").string();

TileArt default_sheet() {
    if (!system_driver) install_allegro(SYSTEM_NONE, &errno, atexit);
    TileArt sheet;
    std::string error;
    EXPECT_TRUE(read_tile_art_datafile(kData, sheet, error)) << error;
    return sheet;
}

// A picture as palette indices: ours directly, Tiled's RGBA mapped back through the palette
// (the default palette's 256 colours are distinct), clear pixels as the background.
std::vector<int> indices_of(const std::string& png, const TileArt& sheet, int& w, int& h) {
    SourceImage img;
    std::string error;
    EXPECT_TRUE(read_png(png, 1 << 20, 1 << 20, img, error)) << png << ": " << error;
    w = img.width, h = img.height;
    std::vector<int> out;
    if (img.indexed) return std::vector<int>(img.pixels.begin(), img.pixels.end());
    std::map<uint32_t, int> index_of;
    for (int i = 255; i >= 0; --i) {
        const Rgb6& c = sheet.palette[size_t(i)];
        index_of[uint32_t(to_8bit(c.r)) << 16 | uint32_t(to_8bit(c.g)) << 8 | to_8bit(c.b)] = i;
    }
    for (size_t p = 0; p + 3 < img.pixels.size(); p += 4) {
        const uint8_t* c = &img.pixels[p];
        if (c[3] == 0) {
            out.push_back(kBackground);
            continue;
        }
        auto it = index_of.find(uint32_t(c[0]) << 16 | uint32_t(c[1]) << 8 | c[2]);
        out.push_back(c[3] == 255 && it != index_of.end() ? it->second : -1);
    }
    return out;
}

// A picture's RGBA pixels as tmxrasterizer writes them.
std::vector<uint8_t> rgba_pixels(const std::string& png) {
    SourceImage img;
    std::string error;
    EXPECT_TRUE(read_png(png, 1 << 20, 1 << 20, img, error)) << png << ": " << error;
    EXPECT_FALSE(img.indexed) << png;
    return img.pixels;
}

// Seeded random tiles, some past the sheet, some empty, a few flags.
TileMap random_map(int layers, int w, int h, int ts, unsigned seed, bool empty = false) {
    TileMap map;
    EXPECT_TRUE(map.set_size(layers, w, h));
    map.tile_size = int16_t(ts);
    std::mt19937 rng(seed);
    const int on_sheet = tiles_in_sheet(ts);
    for (Tile& t : map.tiles) {
        const unsigned r = rng() % 100;
        t.index = empty || r < 15 ? -1 : int16_t(r < 20 ? on_sheet + int(rng() % 50) : rng() % on_sheet);
        t.flags[0] = rng() % 7 == 0;
        t.flags[1] = rng() % 11 == 0;
    }
    return map;
}

class TiledOracle : public ::testing::Test {
protected:
    ScratchDir dir;
    TileArt sheet = default_sheet();

    std::string save(const TileMap& map, const std::string& name) {
        std::string error;
        EXPECT_TRUE(write_map(map, dir / name, error)) << error;
        return dir / name;
    }
};

TEST_F(TiledOracle, TmxRasterizerDrawsOurTmxAsOurPngExport) {
    struct Case {
        int layers, w, h, ts;
        bool empty;
    } cases[] = {{1, 9, 7, 8, false},  {4, 9, 7, 8, false},  {1, 12, 5, 16, false},
                 {4, 12, 5, 16, false}, {1, 6, 9, 20, false}, {4, 6, 9, 20, false},
                 {1, 4, 3, 32, false},  {4, 4, 3, 32, false}, {2, 5, 5, 16, true}};
    unsigned seed = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.layers << " layers " << c.w << "x" << c.h << " ts " << c.ts);
        const std::string map = save(random_map(c.layers, c.w, c.h, c.ts, seed++, c.empty), "m.map");
        ASSERT_EQ(tool("export " + q(map) + " -o " + q(dir / "m.tmx") + " --data " + q(kData)), 0);
        ASSERT_EQ(tool("export " + q(map) + " -o " + q(dir / "m.png") + " --data " + q(kData)), 0);
        ASSERT_EQ(tiled("tmxrasterizer", "--no-smoothing " + q(dir / "m.tmx") + " " + q(dir / "tiled.png")), 0);
        int ow = 0, oh = 0, tw = 0, th = 0;
        const std::vector<int> ours = indices_of(dir / "m.png", sheet, ow, oh);
        const std::vector<int> theirs = indices_of(dir / "tiled.png", sheet, tw, th);
        ASSERT_EQ(tw, ow);
        ASSERT_EQ(th, oh);
        ASSERT_EQ(ow, c.w * c.ts);
        size_t differing = 0;
        for (size_t i = 0; i < ours.size(); ++i) differing += ours[i] != theirs[i];
        EXPECT_EQ(differing, 0u);
    }
}

// Our document through Tiled into the other format, then imported: the same map file.
TEST_F(TiledOracle, TiledConvertsOurMapsAndImportGivesThemBackByteForByte) {
    struct Case {
        const char* ours;
        const char* tiled_format;
        const char* encoding;
        int layers, w, h, ts;
    } cases[] = {{"tmx", "json", "csv", 3, 7, 5, 16},  {"json", "tmx", "csv", 2, 4, 9, 20},
                 {"tmx", "json", "base64-zlib", 4, 6, 6, 8}, {"json", "tmx", "base64-gzip", 1, 30, 2, 32},
                 {"tmx", "tmx", "base64", 1, 1, 1, 6}};
    unsigned seed = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ours << " -> " << c.tiled_format << " " << c.encoding);
        TileMap m = random_map(c.layers, c.w, c.h, c.ts, seed++);
        for (Tile& t : m.tiles)
            if (t.index >= tiles_in_sheet(c.ts)) t.index = -1;  // only what a sheet can show
        const std::string map = save(m, "m.map");
        const std::string ours = dir / (std::string("ours.") + c.ours);
        const std::string converted = dir / (std::string("tiled.") + c.tiled_format);
        ASSERT_EQ(tool("export " + q(map) + " -o " + q(ours) + " --encoding " + c.encoding +
                       " --data " + q(kData)), 0);
        ASSERT_EQ(tiled("tiled", std::string("--export-map ") + c.tiled_format + " " + q(ours) + " " + q(converted)), 0);
        ASSERT_EQ(tool("import " + q(converted) + " -o " + q(dir / "back.map")), 0);
        EXPECT_TRUE(bytes_of(dir / "back.map") == bytes_of(map));
    }
}

// The terrain sets we write, in a map's tileset and in the sheet's .tsx, come back whole from
// Tiled's own writers: every set, colour and wangid.
TEST_F(TiledOracle, TiledKeepsTheTerrainSetsOfOurMapsAndTileset) {
    ASSERT_EQ(sheet.terrains.size(), 2u);
    const WangTileset layout{16, 30};
    auto sets_in = [&](const std::string& path, bool tsx, bool in_map) {
        TerrainSets sets;
        std::string error;
        if (tsx) {
            pugi::xml_document xml;
            EXPECT_TRUE(xml.load_file(path.c_str())) << path;
            pugi::xml_node tileset = in_map ? xml.document_element().child("tileset") : xml.document_element();
            EXPECT_TRUE(read_wang_sets(tileset, layout, sets, error)) << path << ": " << error;
        } else {
            const nlohmann::json j = nlohmann::json::parse(bytes_of(path));
            EXPECT_TRUE(read_wang_sets(in_map ? j.at("tilesets").at(0) : j, layout, sets, error))
                << path << ": " << error;
        }
        return sets;
    };
    TileMap m = random_map(1, 5, 4, 16, 7);
    for (Tile& t : m.tiles) t.index = int16_t(std::max<int>(t.index, -1) % 480);
    const std::string map = save(m, "m.map");
    for (const char* ours : {"tmx", "json"})
        for (const char* theirs : {"tmx", "json"}) {
            SCOPED_TRACE(std::string(ours) + " -> " + theirs);
            const std::string out = dir / (std::string("ours.") + ours);
            const std::string converted = dir / (std::string("tiled.") + theirs);
            ASSERT_EQ(tool("export " + q(map) + " -o " + q(out) + " --data " + q(kData)), 0);
            EXPECT_TRUE(sets_in(out, *ours == 't', true) == sheet.terrains);
            ASSERT_EQ(tiled("tiled", std::string("--export-map ") + theirs + " " + q(out) + " " + q(converted)), 0);
            EXPECT_TRUE(sets_in(converted, *theirs == 't', true) == sheet.terrains);
            ASSERT_EQ(tool("import " + q(converted) + " -o " + q(dir / "back.map")), 0);
            EXPECT_TRUE(bytes_of(dir / "back.map") == bytes_of(map));
        }
    ASSERT_EQ(tool("sheet --extract " + q(kData) + " -o " + q(dir / "sheet.png")), 0);
    for (const char* theirs : {"tsx", "json"}) {
        SCOPED_TRACE(theirs);
        const std::string converted = dir / (std::string("tiled.") + theirs);
        ASSERT_EQ(tiled("tiled", std::string("--export-tileset ") + theirs + " " + q(dir / "sheet.tsx") + " " +
                                     q(converted)), 0);
        EXPECT_TRUE(sets_in(converted, *theirs == 't', false) == sheet.terrains);
    }
    ASSERT_EQ(tool("sheet " + q(dir / "sheet.png") + " --terrains " + q(dir / "tiled.tsx") + " -o " +
                   q(dir / "back.dat")), 0);
    EXPECT_TRUE(bytes_of(dir / "back.dat") == bytes_of(kData));
}

// The sheet's tilesets of several tile sizes, each opened and saved again by Tiled, still give
// back the datafile they came from: Tiled keeps the list of files and the sets' places.
TEST_F(TiledOracle, TiledKeepsTheSheetsTilesetsOfSeveralTileSizes) {
    const std::vector<uint8_t> bytes = datafile_bytes(with_mixed_tile_sizes(sheet));
    const std::string mixed = dir / "mixed.dat";
    std::ofstream(mixed, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    ASSERT_EQ(tool("sheet --extract " + q(mixed) + " -o " + q(dir / "sheet.png")), 0);
    std::filesystem::create_directory(dir / "tiled");
    for (const char* tsx : {"sheet.tsx", "sheet-24.tsx", "sheet-32.tsx"})
        ASSERT_EQ(tiled("tiled", "--export-tileset tsx " + q(dir / tsx) + " " + q(dir / "tiled/" + tsx)), 0) << tsx;
    ASSERT_EQ(tool("sheet " + q(dir / "sheet.png") + " --terrains " + q(dir / "tiled/sheet.tsx") + " -o " +
                   q(dir / "back.dat")), 0);
    EXPECT_TRUE(bytes_of(dir / "back.dat") == bytes_of(mixed));
}

// Tiled keeps properties by name, so it writes them sorted; everything else keeps its order.
TileMap properties_by_name(TileMap map) {
    const auto by_name = [](const Property& a, const Property& b) { return a.name < b.name; };
    std::stable_sort(map.properties.begin(), map.properties.end(), by_name);
    for (Layer& g : map.stack)
        for (MapObject& o : g.objects) std::stable_sort(o.properties.begin(), o.properties.end(), by_name);
    return map;
}

// Objects of every property type and hostile strings through Tiled into either format and
// back: every object, value and type is kept.
TEST_F(TiledOracle, TiledKeepsEveryObjectValueAndType) {
    TileMap m = random_map(2, 6, 5, 16, 7);
    for (Tile& t : m.tiles)
        if (t.index >= tiles_in_sheet(16)) t.index = -1;
    m = with_objects(m);
    const std::string map = save(m, "m.map");
    for (const char* ours : {"tmx", "json"})
        for (const char* theirs : {"tmx", "json"}) {
            SCOPED_TRACE(std::string(ours) + " -> " + theirs);
            const std::string exported = dir / (std::string("ours.") + ours);
            const std::string converted = dir / (std::string("tiled.") + theirs);
            ASSERT_EQ(tool("export " + q(map) + " -o " + q(exported) + " --data " + q(kData)), 0);
            ASSERT_EQ(tiled("tiled", std::string("--export-map ") + theirs + " " + q(exported) + " " + q(converted)), 0);
            ASSERT_EQ(tool("import " + q(converted) + " -o " + q(dir / "back.map")), 0);
            TileMap back;
            std::string error;
            ASSERT_TRUE(read_map(dir / "back.map", back, error)) << error;
            EXPECT_TRUE(same_map(properties_by_name(back), properties_by_name(m)));
        }
}

// import --make-data keeps the stack and its object layers as a plain import does: of our own
// TMX and JSON exports of a map with objects, of Tiled's saves of a map holding one point
// object, and of a map made in Tiled with object layers among its tile layers.
TEST_F(TiledOracle, ImportMakeDataKeepsObjectLayersAsImportDoes) {
    TileMap tiles = random_map(2, 6, 5, 16, 11);
    for (Tile& t : tiles.tiles)
        if (t.index >= tiles_in_sheet(16)) t.index = -1;
    TileMap point = tiles;
    set_object_layers(point, {object_layer("objects", {test_object(1, 40, 24, 0, 0)})});
    const std::string every = save(with_objects(tiles), "every.map"), one = save(point, "point.map");
    for (const char* out : {"every.tmx", "every.json"})
        ASSERT_EQ(tool("export " + q(every) + " -o " + q(dir / out) + " --data " + q(kData)), 0) << out;
    ASSERT_EQ(tool("export " + q(one) + " -o " + q(dir / "point.tmx") + " --data " + q(kData)), 0);
    for (const char* format : {"tmx", "json"})
        ASSERT_EQ(tiled("tiled", std::string("--export-map ") + format + " " + q(dir / "point.tmx") + " " +
                                     q(dir / (std::string("tiled.") + format))), 0);
    for (const std::string& input : {dir / "every.tmx", dir / "every.json", dir / "tiled.tmx", dir / "tiled.json",
                                     std::string(TILEMAP_FIXTURES) + "/tiled/turns.tmx"}) {
        SCOPED_TRACE(input);
        const ToolRun plain = run_tool("import " + q(input) + " -o " + q(dir / "plain.map"));
        ASSERT_EQ(plain.status, 0) << plain.err;
        const ToolRun made =
            run_tool("import " + q(input) + " -o " + q(dir / "made.map") + " --make-data " + q(dir / "made.dat"));
        ASSERT_EQ(made.status, 0) << made.err;
        TileMap a, b;
        std::string error;
        ASSERT_TRUE(read_map(dir / "plain.map", a, error)) << error;
        ASSERT_TRUE(read_map(dir / "made.map", b, error)) << error;
        EXPECT_FALSE(object_layers_of(a).empty());
        EXPECT_EQ(b.stack, a.stack);
    }
}

// A map made in Tiled with every turn of a few tiles, a hidden named layer and object layers
// among the tile layers, imported and exported again (the import's TileMap itself, not what
// the map file keeps of it), in every format and encoding: tmxrasterizer draws each export
// as it draws the original, Tiled reads back every gid, name, visibility and place, and our
// picture of the map is tmxrasterizer's.
TEST_F(TiledOracle, TurnsNamesHiddenLayersAndObjectPlacesGoThroughImportAndExport) {
    const std::string fixtures = std::string(TILEMAP_FIXTURES) + "/tiled/", fixture = fixtures + "turns.tmx";
    TileMap map;
    std::string error;
    ASSERT_TRUE(read_tiled(bytes_of(fixture), TiledFormat::tmx, fixtures, map, error)) << error;
    const struct {
        LayerKind kind;
        const char* name;
        bool visible;
    } stack[] = {{LayerKind::Tiles, "Ground", true}, {LayerKind::Objects, "Spawns", true},
                 {LayerKind::Tiles, "Roofs", false}, {LayerKind::Tiles, "Props", true},
                 {LayerKind::Objects, "Markers", true}};
    ASSERT_EQ(map.stack.size(), std::size(stack));
    for (size_t i = 0; i < map.stack.size(); ++i) {
        EXPECT_EQ(map.stack[i].kind, stack[i].kind) << i;
        EXPECT_EQ(map.stack[i].name, stack[i].name) << i;
        EXPECT_EQ(map.stack[i].visible, stack[i].visible) << i;
    }
    for (int f = 0; f < 8; ++f) EXPECT_EQ(map.cell(0, f, 0), (Tile{5, {false, false}, uint8_t(f)})) << f;

    // Our picture is of the tile layers: tmxrasterizer's of the original without its objects.
    ASSERT_EQ(tiled("tmxrasterizer", "--no-smoothing --hide-layer Spawns --hide-layer Markers " + q(fixture) + " " +
                                         q(dir / "tiles.png")), 0);
    IndexedPng png;
    png.width = map.width * map.tile_size, png.height = map.height * map.tile_size;
    png.palette = &sheet.palette;
    png.rows = [&](int y, uint8_t* row) { picture_row(map, sheet, kAllLayers, y, row); };
    ASSERT_TRUE(write_png_file(dir / "ours.png", png, error)) << error;
    int w = 0, h = 0;
    EXPECT_EQ(indices_of(dir / "ours.png", sheet, w, h), indices_of(dir / "tiles.png", sheet, w, h));

    ASSERT_EQ(tiled("tmxrasterizer", "--no-smoothing " + q(fixture) + " " + q(dir / "original.png")), 0);
    const std::vector<uint8_t> original = rgba_pixels(dir / "original.png");

    ASSERT_EQ(tool("sheet --extract " + q(kData) + " -o " + q(dir / "ours-sheet.png")), 0);
    const struct {
        TiledFormat ours;
        LayerEncoding encoding;
        const char* theirs;
    } cases[] = {{TiledFormat::tmx, LayerEncoding::csv, "json"},        {TiledFormat::tmx, LayerEncoding::base64, "tmx"},
                 {TiledFormat::tmx, LayerEncoding::base64_zlib, "json"}, {TiledFormat::tmx, LayerEncoding::base64_gzip, "tmx"},
                 {TiledFormat::json, LayerEncoding::csv, "tmx"},        {TiledFormat::json, LayerEncoding::base64, "json"},
                 {TiledFormat::json, LayerEncoding::base64_zlib, "tmx"}, {TiledFormat::json, LayerEncoding::base64_gzip, "json"}};
    for (const auto& c : cases) {
        const std::string ours = dir / (c.ours == TiledFormat::tmx ? "ours.tmx" : "ours.json");
        const std::string converted = dir / (std::string("tiled.") + c.theirs);
        SCOPED_TRACE(ours + " " + encoding_name(c.encoding) + " " + compression_name(c.encoding) + " -> " + c.theirs);
        TiledExportOptions options;
        options.sheet_image = "ours-sheet.png";
        options.flag_image = "ours-flags.png";
        options.encoding = c.encoding;
        options.terrains = &sheet.terrains;
        int64_t unmapped = 0;
        std::ofstream(ours, std::ios::binary) << write_tiled(map, c.ours, options, unmapped);
        ASSERT_EQ(tiled("tmxrasterizer", "--no-smoothing " + q(ours) + " " + q(dir / "drawn.png")), 0);
        EXPECT_TRUE(rgba_pixels(dir / "drawn.png") == original);
        ASSERT_EQ(tiled("tiled", std::string("--export-map ") + c.theirs + " " + q(ours) + " " + q(converted)), 0);
        TileMap back;
        ASSERT_TRUE(read_tiled(bytes_of(converted), *c.theirs == 't' ? TiledFormat::tmx : TiledFormat::json, dir.path(),
                               back, error)) << error;
        EXPECT_TRUE(same_map(back, map));
    }
}

// A map made in Tiled (an external tileset, gzip data, layers of its own names) shows in
// the editor's view as tmxrasterizer draws it.
class TiledFixtureInEditor : public EditorTest {};

TEST_F(TiledFixtureInEditor, HandMadeTiledMapShowsInTheEditorAsInTiled) {
    ScratchDir dir;
    const std::string fixture = std::string(TILEMAP_FIXTURES) + "/tiled/village.tmx";
    ASSERT_EQ(tool("import " + q(fixture) + " -o " + q(dir / "village.map")), 0);
    ASSERT_EQ(tiled("tmxrasterizer", "--no-smoothing " + q(fixture) + " " + q(dir / "tiled.png")), 0);
    std::string error;
    ASSERT_TRUE(read_map(dir / "village.map", doc.map, error)) << error;
    EXPECT_EQ(doc.map.tile_size, 16);

    hold({KEY_H, KEY_2});  // the whole screen is the view, without the grid
    run();
    int w = 0, h = 0;
    const std::vector<int> theirs = indices_of(dir / "tiled.png", default_sheet(), w, h);
    ASSERT_GE(w, kScreenW);
    ASSERT_GE(h, kScreenH);
    size_t differing = 0;
    for (int y = 0; y < kScreenH; ++y)
        for (int x = 0; x < kScreenW; ++x) differing += getpixel(buffer, x, y) != theirs[size_t(y) * w + x];
    EXPECT_EQ(differing, 0u);
}

}  // namespace
