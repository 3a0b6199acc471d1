// tilemap-tool import --make-data: maps of any tilesets over a new sheet of the tiles they use.
#define ALLEGRO_NO_MAGIC_MAIN
#include <allegro.h>
#include <signal.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <set>
#include <vector>

#include "formats/datafile/reader.h"
#include "formats/image/map_picture.h"
#include "formats/tiled/wang_sets.h"
#include "map/map_file.h"
#include "tests/support/file_bytes.h"
#include "tests/support/project_maps.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// Side in pixels of every tile in these tests except the 16- and 64-pixel cases; tile_source_rect
// and the pixel checks below use it to find a tile on the sheet.
constexpr int kTs = 8;
// Tiled's flip bits, held in the top of a cell's gid: a cell is its gid OR'd with any of them, so
// 7 | kH is gid 7 drawn mirrored left to right.
constexpr uint32_t kH = 0x80000000u, kV = 0x40000000u, kD = 0x20000000u;

// What one run of the tool leaves: its exit status (-1 when it did not exit normally) and all it
// wrote on stderr.
struct ToolRun {
    int status;
    std::string err;
};

// Runs the tool through the shell. `args` is pasted in verbatim, so callers wrap each path in q().
// stderr goes to a scratch file that is read back, and stdout is thrown away.
ToolRun tool(const std::string& args) {
    ScratchDir capture;
    const std::string cmd = std::string("'") + TILEMAP_TOOL_PATH + "' " + args + " 2>'" +
                            (capture / "err") + "' >/dev/null";
    // std::system gives a wait status, not an exit code, so WIFEXITED and WEXITSTATUS unpack it.
    const int ws = std::system(cmd.c_str());
    std::ifstream in(capture / "err", std::ios::binary);
    return {WIFEXITED(ws) ? WEXITSTATUS(ws) : -1, std::string(std::istreambuf_iterator<char>(in), {})};
}

// The tool exec'd by the shell after `before`, so that a kill ends the tool itself: its exit
// status, or 128 + the signal; `err` gets what it printed on stderr.
int tool_after(const std::string& before, const std::string& args, std::string& err) {
    ScratchDir capture;
    // `before` runs in the same shell, so its exports and ulimit hold for the tool. exec then
    // replaces the shell, so a signal that kills the tool shows up in the wait status rather than
    // as the shell's own exit code.
    const std::string cmd = before + "; exec '" + TILEMAP_TOOL_PATH + "' " + args + " 2>'" +
                            (capture / "err") + "' >/dev/null";
    const int ws = std::system(cmd.c_str());
    err = read_file(capture / "err");
    // A tool killed by SIGKILL (9) gives 128 + 9 = 137, the value the kill test compares against.
    return WIFEXITED(ws) ? WEXITSTATUS(ws) : WIFSIGNALED(ws) ? 128 + WTERMSIG(ws) : -1;
}

// Wraps a path in single quotes for the shell. Quotes inside the path are not escaped.
std::string q(const std::string& s) { return "'" + s + "'"; }

void write_text(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

struct Rgba {
    uint8_t r, g, b, a;
};
using Colour = std::function<Rgba(int x, int y)>;

// Lays the pixels out row by row, four bytes each, then writes them with libpng's simplified API.
// ASSERT_TRUE inside a void function only returns from it, so callers go on after a failed write.
void write_rgba_png(const std::string& path, int w, int h, const Colour& colour) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(w), image.height = png_uint_32(h), image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgba c = colour(x, y);
            px.insert(px.end(), {c.r, c.g, c.b, c.a});
        }
    // A row stride of 0 lets libpng work it out from the width, and no colour map is passed for
    // RGBA.
    ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, px.data(), 0, nullptr)) << image.message;
}

// Tile `id` of a test tileset: its own red, 2x2 blocks of green and blue, so that every turn
// of it differs.
Rgba tile_colour(int set, int id, int x, int y) {
    // The red channel sets tileset and tile apart, for example set 1 tile 2 gives 120 + 40 = 160.
    // Green and blue step 0, 64, 128, 192 over pairs of columns and rows, so a tile turned any of
    // its eight ways shows a different picture.
    return {uint8_t(set * 120 + id * 20), uint8_t(x / 2 * 64), uint8_t(y / 2 * 64), 255};
}

// A tileset image of `columns` x `rows` tiles with a margin and spacing, the gaps black.
void write_tileset_png(const std::string& path, int set, int columns, int rows, int margin,
                       int spacing) {
    // The image is as wide as margin + tiles and spacings + margin, with no spacing after the last
    // tile. For tileset a that is 2*1 + 3*10 - 2 = 30 by 2*1 + 2*10 - 2 = 20, the sizes its XML
    // declares.
    const int step = kTs + spacing;
    write_rgba_png(path, 2 * margin + columns * step - spacing, 2 * margin + rows * step - spacing,
                   [=](int x, int y) {
                       // cx and cy give which tile the pixel falls in, and tx and ty where it sits
                       // inside that tile's step. The x < margin test is needed because at x = 0
                       // with margin 1 the division truncates to 0 and the remainder is -1, which
                       // would otherwise pass as inside tile 0.
                       const int cx = (x - margin) / step, cy = (y - margin) / step;
                       const int tx = (x - margin) % step, ty = (y - margin) % step;
                       if (x < margin || y < margin || tx >= kTs || ty >= kTs || cx >= columns || cy >= rows)
                           return Rgba{0, 0, 0, 255};
                       // Tiles are numbered row by row, so in tileset a the tile at column 1, row
                       // 1 is id 1*3 + 1 = 4.
                       return tile_colour(set, cy * columns + cx, tx, ty);
                   });
}

// The tile as Tiled shows it: turned over its diagonal first, then flipped each way.
Rgba turned(int set, int id, uint32_t flips, int x, int y) {
    // Maps a drawn pixel back to the source pixel: the flips are undone first and the diagonal
    // swap last, the reverse of Tiled's drawing order. With kH alone, drawn column 0 reads source
    // column 7.
    if (flips & kV) y = kTs - 1 - y;
    if (flips & kH) x = kTs - 1 - x;
    if (flips & kD) std::swap(x, y);
    return tile_colour(set, id, x, y);
}

std::string csv(const std::vector<uint32_t>& gids) {
    std::string s;
    // Joins the gids with commas and no trailing comma, as the csv encoding of a layer's data
    // expects.
    for (uint32_t g : gids) s += (s.empty() ? "" : ",") + std::to_string(g);
    return s;
}

// Builds a finite orthogonal map with the tileset XML pasted in as given. Layer i gets id i + 1
// and the name "l<i>", and each layer must hold w*h gids in row-major order.
std::string tmx(int w, int h, int ts, const std::string& tilesets,
                const std::vector<std::vector<uint32_t>>& layers) {
    std::string s = "<?xml version=\"1.0\"?>\n<map version=\"1.8\" orientation=\"orthogonal\" width=\"" +
                    std::to_string(w) + "\" height=\"" + std::to_string(h) + "\" tilewidth=\"" +
                    std::to_string(ts) + "\" tileheight=\"" + std::to_string(ts) + "\" infinite=\"0\">\n" +
                    tilesets;
    // Layer names follow their place in `layers`; the refusal messages and the layer-name test
    // rely on "l0" and "l1".
    for (size_t i = 0; i < layers.size(); ++i)
        s += "<layer id=\"" + std::to_string(i + 1) + "\" name=\"l" + std::to_string(i) + "\" width=\"" +
             std::to_string(w) + "\" height=\"" + std::to_string(h) + "\"><data encoding=\"csv\">" +
             csv(layers[i]) + "</data></layer>\n";
    return s + "</map>\n";
}

// Tileset 0: embedded, 3x2 tiles, margin 1, spacing 2; tile 0 solid, tile 4 with another
// property, tile 2 animated.
std::string tileset_a(int firstgid) {
    // The tiles take gids firstgid to firstgid + 5; a gid one past that is not a tile of this
    // tileset.
    return "<tileset firstgid=\"" + std::to_string(firstgid) +
           "\" name=\"a\" tilewidth=\"8\" tileheight=\"8\" spacing=\"2\" margin=\"1\" tilecount=\"6\" "
           "columns=\"3\"><image source=\"a.png\" width=\"30\" height=\"20\"/>"
           "<tile id=\"0\"><properties><property name=\"solid\" type=\"bool\" value=\"true\"/></properties></tile>"
           "<tile id=\"4\"><properties><property name=\"kind\" value=\"rock\"/></properties></tile>"
           "<tile id=\"2\"><animation><frame tileid=\"2\" duration=\"100\"/></animation></tile>"
           "</tileset>\n";
}

// True when the folder holds a ".tilemap-unit-" entry that is not one of its ".tmp-" files. The
// kill test takes this as a sign that the killed import got past its commit point.
bool has_journal(const std::string& dir) {
    for (const std::string& name : names_in(dir))
        if (name.rfind(".tilemap-unit-", 0) == 0 && name.find(".tmp-") == std::string::npos) return true;
    return false;
}

class ImportMakeData : public ::testing::Test {
protected:
    // Allegro is installed once for the whole suite, with no system driver, and only when no
    // driver is set up yet.
    static void SetUpTestSuite() {
        if (!system_driver) {
            ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, atexit), 0);
        }
    }
    ScratchDir dir;

    // Tileset a (set 0) goes in the scratch folder with gaps, and tileset b (set 1) goes under
    // art/ with none. Their reds differ, so the sheet checks can tell which tileset a picture came
    // from.
    void SetUp() override {
        write_tileset_png(dir / "a.png", 0, 3, 2, 1, 2);
        fs::create_directories(dir / "art");
        write_tileset_png(dir / "art/b.png", 1, 2, 2, 0, 0);
        // Tileset 1: a .tsx in its own folder; tile 0 has a collision shape, tile 1 collides.
        write_text(dir / "art/b.tsx",
                   "<?xml version=\"1.0\"?><tileset version=\"1.8\" name=\"b\" tilewidth=\"8\" "
                   "tileheight=\"8\" tilecount=\"4\" columns=\"2\"><image source=\"b.png\" "
                   "width=\"16\" height=\"16\"/><tile id=\"0\"><objectgroup><object id=\"1\" "
                   "width=\"8\" height=\"8\"/></objectgroup></tile><tile id=\"1\"><properties>"
                   "<property name=\"collides\" type=\"bool\" value=\"true\"/></properties></tile>"
                   "</tileset>");
    }

    // EXPECT rather than ASSERT, so a failed read still hands back an empty map and the test goes
    // on to report more.
    TileMap read(const std::string& path) {
        TileMap map;
        std::string error;
        EXPECT_TRUE(read_map(path, map, error)) << error;
        return map;
    }
    TileArt sheet(const std::string& path) {
        TileArt art;
        std::string error;
        EXPECT_TRUE(read_tile_art_datafile(path, art, error)) << error;
        return art;
    }
};

// What each sheet index must show: (tileset, tile, flips).
struct Laid {
    int set, id;
    uint32_t flips;
};

// For each sheet index i, every pixel of its rectangle must carry the colour of `laid[i]`, turned
// as listed. Sheet pixels are palette indices, row-major with a stride of kSheetWidth, and colours
// are compared after reduction to six bits per channel.
void expect_sheet_shows(const TileArt& art, const std::vector<Laid>& laid) {
    for (size_t i = 0; i < laid.size(); ++i) {
        const SheetRect r = tile_source_rect(int(i), kTs);
        for (int y = 0; y < kTs; ++y)
            for (int x = 0; x < kTs; ++x) {
                const Rgba want = turned(laid[i].set, laid[i].id, laid[i].flips, x, y);
                // The sheet index picks the rectangle; the palette entry at each of its pixels is
                // the colour actually stored.
                const Rgb6 got = art.palette[art.pixels[size_t(r.top + y) * kSheetWidth + size_t(r.left + x)]];
                ASSERT_EQ(got, (Rgb6{to_6bit(want.r), to_6bit(want.g), to_6bit(want.b)}))
                    << "index " << i << " at " << x << "," << y;
            }
    }
}

TEST_F(ImportMakeData, LaysEachUsedTileOnceInOrderOfFirstUseWithFlippedAndSolidCells) {
    // Tileset b is loaded from art/b.tsx at firstgid 7, after tileset a's six gids.
    const std::string tilesets = tileset_a(1) + "<tileset firstgid=\"7\" source=\"art/b.tsx\"/>\n";
    // Sheet indices go by first use, row by row and layer by layer: gid 5 (a's tile 4) becomes 0,
    // gid 1 (a's tile 0) becomes 1, gid 7 (b's tile 0) becomes 2, gid 3 (a's tile 2) becomes 3 and
    // gid 8 (b's tile 1) becomes 4. Gid 0 stays empty as -1, and flipped gids reuse their tile's
    // index.
    write_text(dir / "level.tmx", tmx(3, 2, kTs, tilesets,
                                      {{5, 1, 5, 0, 7 | kH, 5 | kD},
                                       {0, 0, 3, 1 | kV | kH, 8, 0}}));
    const ToolRun r = tool("import " + q(dir / "level.tmx") + " -o " + q(dir / "level.map") +
                           " --make-data " + q(dir / "level.dat"));
    ASSERT_EQ(r.status, 0) << r.err;
    // Tile 4's "kind" property, tile 2's animation and b's tile 0 collision shape are each
    // dropped. Tile 0's "solid" and b's tile 1 "collides" are not counted, as they are kept as the
    // solid flag.
    EXPECT_EQ(r.err, "tilemap-tool: warning: dropped what the editor has no place for: 1 tile property, "
                     "1 tile animation, 1 tile's collision shapes\n");
    const TileMap map = read(dir / "level.map");
    ASSERT_EQ(map.layers, 2);
    ASSERT_EQ(map.tile_size, kTs);
    const int want[2][6] = {{0, 1, 0, -1, 2, 0}, {-1, -1, 3, 1, 4, -1}};
    const uint8_t flips[2][6] = {{0, 0, 0, 0, kFlipHorizontal, kFlipDiagonal},
                                 {0, 0, 0, kFlipVertical | kFlipHorizontal, 0, 0}};
    // The solid cells are gid 1 (a's tile 0) and gid 8 (b's tile 1), wherever they fall and
    // however they are flipped.
    const bool solid[2][6] = {{false, true, false, false, false, false},
                              {false, false, false, true, true, false}};
    // The map read back from the file is checked for index and solid flag only. The same import
    // built in memory also carries each cell's flips, so it is compared as whole Tiles.
    const TileMap built = project_maps({dir / "level.tmx"})[0];
    for (int l = 0; l < 2; ++l)
        for (int c = 0; c < 6; ++c) {
            EXPECT_EQ(map.cell(l, c % 3, c / 3).index, want[l][c]) << l << " " << c;
            EXPECT_EQ(map.cell(l, c % 3, c / 3).flags[0], solid[l][c]) << l << " " << c;
            EXPECT_EQ(built.cell(l, c % 3, c / 3), (Tile{int16_t(want[l][c]), {solid[l][c], false}, flips[l][c]}))
                << l << " " << c;
        }
    expect_sheet_shows(sheet(dir / "level.dat"), {{0, 4, 0}, {0, 0, 0}, {1, 0, 0}, {0, 2, 0}, {1, 1, 0}});
}

// One place on the sheet for all eight turns; the picture of the cells shows each as Tiled
// draws it.
TEST_F(ImportMakeData, EveryTurnOfATileTakesOnePlaceAndDrawsAsTiledDrawsIt) {
    std::vector<uint32_t> gids;
    // The bits 4, 2 and 1 of f pick kH, kV and kD, giving all eight turns of gid 2, which is a's
    // tile 1.
    for (uint32_t f = 0; f < 8; ++f) gids.push_back(2 | (f & 4 ? kH : 0) | (f & 2 ? kV : 0) | (f & 1 ? kD : 0));
    write_text(dir / "turns.tmx", tmx(8, 1, kTs, tileset_a(1), {gids}));
    const ToolRun r = tool("import " + q(dir / "turns.tmx") + " -o " + q(dir / "t.map") +
                           " --make-data " + q(dir / "t.dat"));
    ASSERT_EQ(r.status, 0) << r.err;
    const TileArt art = sheet(dir / "t.dat");
    // All eight turns share sheet index 0, which shows the tile unturned.
    expect_sheet_shows(art, {{0, 1, 0}});
    const SheetRect next = tile_source_rect(1, kTs);
    EXPECT_EQ(art.pixels[size_t(next.top) * kSheetWidth + size_t(next.left)], 0);  // nothing laid after it
    const TileMap map = project_maps({dir / "turns.tmx"})[0];
    std::vector<uint8_t> row(size_t(8 * kTs));
    for (int y = 0; y < kTs; ++y) {
        // Renders row y of every layer through the sheet. Each 8-pixel cell must match the tile
        // turned by that cell's own gid flags.
        picture_row(map, art, kAllLayers, y, row.data());
        for (int x = 0; x < 8 * kTs; ++x) {
            const Rgba want = turned(0, 1, gids[size_t(x / kTs)], x % kTs, y);
            ASSERT_EQ(art.palette[row[size_t(x)]], (Rgb6{to_6bit(want.r), to_6bit(want.g), to_6bit(want.b)}))
                << "turn " << x / kTs << " at " << x % kTs << "," << y;
        }
    }
}

TEST_F(ImportMakeData, SeveralMapsShareOneSheetInOrderOfFirstUseAcrossThem) {
    // one.tmx lays gid 2 (a's tile 1) and then gid 1 (a's tile 0), so they become sheet indices 0
    // and 1.
    write_text(dir / "one.tmx", tmx(2, 1, kTs, tileset_a(1), {{2, 1}}));
    // The same tileset from JSON, at another firstgid.
    write_text(dir / "two.json",
               "{\"type\":\"map\",\"orientation\":\"orthogonal\",\"infinite\":false,\"width\":3,"
               "\"height\":1,\"tilewidth\":8,\"tileheight\":8,\"tilesets\":[{\"firstgid\":10,"
               "\"name\":\"a\",\"tilewidth\":8,\"tileheight\":8,\"tilecount\":6,\"columns\":3,"
               "\"margin\":1,\"spacing\":2,\"image\":\"a.png\",\"imagewidth\":30,\"imageheight\":20}],"
               "\"layers\":[{\"type\":\"tilelayer\",\"name\":\"g\",\"width\":3,\"height\":1,"
               "\"data\":[10,13," + std::to_string(11u | kH) + "]}]}");
    const ToolRun r = tool("import " + q(dir / "one.tmx") + " " + q(dir / "two.json") + " -o " +
                           q(dir / "out") + " --make-data " + q(dir / "out/data.dat"));
    ASSERT_EQ(r.status, 0) << r.err;
    // The JSON copy of tileset a declares no properties or animations, so each dropped item is
    // counted once, from one.tmx.
    EXPECT_EQ(r.err, "tilemap-tool: warning: dropped what the editor has no place for: 1 tile property, "
                     "1 tile animation\n");
    const TileMap one = read(dir / "out/one.map"), two = read(dir / "out/two.map");
    EXPECT_EQ(one.cell(0, 0, 0).index, 0);
    EXPECT_EQ(one.cell(0, 1, 0).index, 1);
    EXPECT_EQ(two.cell(0, 0, 0).index, 1);
    EXPECT_EQ(two.cell(0, 1, 0).index, 2);
    EXPECT_EQ(two.cell(0, 2, 0).index, 0);
    // The map file read above is checked only for indices, so the flip of two.json's third cell is
    // taken from the in-memory build, second in the list.
    EXPECT_EQ(project_maps({dir / "one.tmx", dir / "two.json"})[1].cell(0, 2, 0).flips, kFlipHorizontal);
    // two.json's tileset has no "solid" property, yet its cell of a's tile 0 is expected to be
    // solid.
    EXPECT_TRUE(two.cell(0, 0, 0).flags[0]);
    expect_sheet_shows(sheet(dir / "out/data.dat"), {{0, 1, 0}, {0, 0, 0}, {0, 3, 0}});
}

// A project's maps keep their layers' names, hidden layers and object layers at their places.
TEST_F(ImportMakeData, LayerNamesHiddenLayersAndObjectLayersComeAlong) {
    // Two tile layers, l0 and l1. An object group is then put in before l1, and l1 is marked
    // hidden.
    std::string map = tmx(2, 1, kTs, tileset_a(1), {{1, 2}, {3, 0}});
    const std::string second = "<layer id=\"2\" name=\"l1\"";
    map.replace(map.find(second), second.size(),
                "<objectgroup id=\"3\" name=\"things\"><object id=\"1\" x=\"3\" y=\"4\"/></objectgroup>\n" +
                    second + " visible=\"0\"");
    write_text(dir / "level.tmx", map);
    const ToolRun r = tool("import " + q(dir / "level.tmx") + " -o " + q(dir / "level.map") +
                           " --make-data " + q(dir / "level.dat"));
    ASSERT_EQ(r.status, 0) << r.err;
    const TileMap built = project_maps({dir / "level.tmx"})[0];
    // Three entries: the object layer sits between the two tile layers in the same order as in the
    // TMX.
    ASSERT_EQ(built.stack.size(), 3u);
    EXPECT_EQ(built.stack[0].name, "l0");
    EXPECT_EQ(built.stack[1].kind, LayerKind::Objects);
    EXPECT_EQ(built.stack[1].name, "things");
    ASSERT_EQ(built.stack[1].objects.size(), 1u);
    EXPECT_EQ(built.stack[1].objects[0].x, 3);
    EXPECT_EQ(built.stack[2].name, "l1");
    EXPECT_FALSE(built.stack[2].visible);
    std::vector<Layer> written;  // the object layers of the map file the tool wrote
    const TileMap file = read(dir / "level.map");
    for_each_object_layer(file, [&](const Layer& l) { written.push_back(l); });
    EXPECT_EQ(written, std::vector<Layer>{built.stack[1]});
}

// The corner wang sets of the tilesets become the datafile's terrains, over sheet indices: the
// tiles the map does not use are laid after the used ones. Sets that cannot be held are named.
TEST_F(ImportMakeData, CornerWangSetsBecomeTheDatafilesTerrains) {
    // A corner wang set over tileset w, whose image is b.png, so its pictures are set 1's. Grass
    // and Mud are its two colours, and its own tile is w's tile 3.
    const std::string wang =
        "<?xml version=\"1.0\"?><tileset version=\"1.8\" name=\"w\" tilewidth=\"8\" "
        "tileheight=\"8\" tilecount=\"4\" columns=\"2\"><image source=\"b.png\" width=\"16\" "
        "height=\"16\"/><wangsets><wangset name=\"Ground\" type=\"corner\" tile=\"3\">"
        "<wangcolor name=\"Grass\" color=\"#00ff00\" tile=\"0\" probability=\"1\"/>"
        "<wangcolor name=\"Mud\" color=\"#804000\" tile=\"1\" probability=\"1\"/>"
        "<wangtile tileid=\"0\" wangid=\"0,1,0,1,0,1,0,1\"/>"
        "<wangtile tileid=\"1\" wangid=\"0,2,0,2,0,2,0,2\"/>"
        "<wangtile tileid=\"2\" wangid=\"0,1,0,2,0,1,0,1\"/>"
        "<wangtile tileid=\"3\" wangid=\"0,2,0,1,0,2,0,2\"/></wangset></wangsets></tileset>";
    write_text(dir / "art/w.tsx", wang);
    // An edge wang set on a second tileset drawn from a.png. It cannot be taken, which gives the
    // single warning line checked below.
    const std::string edge_set =
        "<tileset firstgid=\"5\" name=\"e\" tilewidth=\"8\" tileheight=\"8\" spacing=\"2\" "
        "margin=\"1\" tilecount=\"6\" columns=\"3\"><image source=\"a.png\" width=\"30\" "
        "height=\"20\"/><wangsets><wangset name=\"Roads\" type=\"edge\" tile=\"-1\"><wangcolor "
        "name=\"Road\" color=\"#ffffff\" tile=\"-1\" probability=\"1\"/></wangset></wangsets>"
        "</tileset>\n";
    // Gid 3 is w's tile 2 and gid 5 is e's tile 0, so they become sheet indices 0 and 1.
    write_text(dir / "level.tmx",
               tmx(2, 1, kTs, "<tileset firstgid=\"1\" source=\"art/w.tsx\"/>\n" + edge_set, {{3, 5}}));
    const ToolRun r = tool("import " + q(dir / "level.tmx") + " -o " + q(dir / "level.map") +
                           " --make-data " + q(dir / "level.dat"));
    ASSERT_EQ(r.status, 0) << r.err;
    // The whole of stderr is this one warning line.
    EXPECT_NE(r.err.find("warning: the wang sets of tileset \"e\" are not taken: "), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    const TileMap map = read(dir / "level.map");
    EXPECT_EQ(map.cell(0, 0, 0).index, 0);
    EXPECT_EQ(map.cell(0, 1, 0).index, 1);
    const TileArt art = sheet(dir / "level.dat");
    // Used: w's tile 2, e's tile 0; then the set's own tile 3, Grass's 0 and Mud's 1.
    expect_sheet_shows(art, {{1, 2, 0}, {0, 0, 0}, {1, 3, 0}, {1, 0, 0}, {1, 1, 0}});
    ASSERT_EQ(art.terrains.size(), 1u);
    const TerrainSet& set = art.terrains[0];
    EXPECT_EQ(set.name, "Ground");
    EXPECT_EQ(set.tile_size, kTs);
    // The set's own tile is w's tile 3, laid at sheet index 2 after the two used tiles. Grass (w's
    // 0) and Mud (w's 1) follow at 3 and 4.
    EXPECT_EQ(set.tile, 2);
    ASSERT_EQ(set.terrains.size(), 2u);
    EXPECT_EQ(set.terrains[0].name, "Grass");
    EXPECT_EQ(set.terrains[0].tile, 3);
    EXPECT_EQ(set.terrains[1].tile, 4);
    // The tiles keep their corners: w's ids 2, 3, 0, 1 are sheet indices 0, 2, 3, 4.
    pugi::xml_document xml;
    ASSERT_TRUE(xml.load_string(wang.c_str()));
    TerrainSets local;
    std::string error;
    // Reads the wang set straight from the tileset, with tile numbers in w's own ids, so sheet_of
    // can translate them before the corners are compared.
    ASSERT_TRUE(read_wang_sets(xml.document_element(), {kTs, kSheetWidth / kTs}, local, error)) << error;
    const std::map<int, int> sheet_of = {{2, 0}, {3, 2}, {0, 3}, {1, 4}};
    ASSERT_EQ(set.tiles.size(), 4u);
    for (const TerrainTile& t : local[0].tiles) {
        const auto got = std::find_if(set.tiles.begin(), set.tiles.end(),
                                      [&](const TerrainTile& s) { return s.tile == sheet_of.at(t.tile); });
        ASSERT_NE(got, set.tiles.end()) << t.tile;
        EXPECT_EQ(got->corners, t.corners) << t.tile;
    }
}

TEST_F(ImportMakeData, WhatCannotBeLaidIsRefusedOnOneLineAndNothingIsWritten) {
    // wide.png is thirty 64-pixel tiles, each with its own red, for the case with more tiles than
    // the sheet holds.
    write_rgba_png(dir / "wide.png", 64 * 30, 64, [](int x, int) { return Rgba{uint8_t(x / 64 * 8), 0, 0, 255}; });
    std::vector<uint32_t> thirty;
    for (uint32_t g = 1; g <= 30; ++g) thirty.push_back(g);
    const struct {
        const char* name;
        std::string map;
        // A piece of the one-line message the tool must give for that map.
        const char* said;
    } cases[] = {
        {"collection", tmx(1, 1, kTs, "<tileset firstgid=\"1\" name=\"c\" tilewidth=\"8\" tileheight=\"8\" "
                                      "tilecount=\"1\" columns=\"0\"><tile id=\"0\"><image source=\"a.png\"/></tile></tileset>",
                           {{1}}),
         "tileset \"c\" is an image collection"},
        {"tile size", tmx(1, 1, kTs, "<tileset firstgid=\"1\" name=\"big\" tilewidth=\"16\" tileheight=\"16\" "
                                     "tilecount=\"1\" columns=\"1\"><image source=\"a.png\" width=\"30\" height=\"20\"/></tileset>",
                          {{1}}),
         "tileset \"big\" has 16x16 tiles, the map 8x8"},
        {"too many", tmx(30, 1, 64, "<tileset firstgid=\"1\" name=\"w\" tilewidth=\"64\" tileheight=\"64\" "
                                    "tilecount=\"30\" columns=\"30\"><image source=\"wide.png\" width=\"1920\" height=\"64\"/></tileset>",
                         {thirty}),
         "the maps use 30 tiles, more than the 28 the sheet holds at tile size 64"},
        {"hexagonal turn", tmx(1, 1, kTs, tileset_a(1), {{1 | 0x10000000u}}),
         "layer \"l0\" has a hexagonal rotation (gid 268435457 at x 0, y 0)"},
        {"flipped flag tile", tmx(1, 1, kTs, tileset_a(1) + "<tileset firstgid=\"7\" name=\"flags\" tilewidth=\"8\" "
                                             "tileheight=\"8\" tilecount=\"1\" columns=\"1\"><image source=\"a.png\" "
                                             "width=\"8\" height=\"8\"/></tileset>",
                                  {{1}, {7 | kV}}),
         "layer \"l1\" has a flipped flag tile (gid 1073741831 at x 0, y 0)"},
        {"no such tile", tmx(1, 1, kTs, tileset_a(1), {{7}}), "has gid 7 at x 0, y 0, which is no tile of its tilesets"},
        {"missing image", tmx(1, 1, kTs, "<tileset firstgid=\"1\" name=\"gone\" tilewidth=\"8\" tileheight=\"8\" "
                                         "tilecount=\"1\" columns=\"1\"><image source=\"gone.png\" width=\"8\" height=\"8\"/></tileset>",
                              {{1}}),
         "tileset \"gone\": image"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write_text(dir / "bad.tmx", c.map);
        const ToolRun r = tool("import " + q(dir / "bad.tmx") + " -o " + q(dir / "bad.map") +
                               " --make-data " + q(dir / "bad.dat"));
        // Each refusal exits with 1 and writes neither the map nor the datafile.
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
        // The first newline is the last character, so stderr is exactly one line.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
        EXPECT_FALSE(fs::exists(dir / "bad.map"));
        EXPECT_FALSE(fs::exists(dir / "bad.dat"));
    }
    write_text(dir / "eight.tmx", tmx(1, 1, kTs, tileset_a(1), {{1}}));
    write_text(dir / "sixty-four.tmx", tmx(1, 1, 64, "<tileset firstgid=\"1\" name=\"w\" tilewidth=\"64\" "
                                                     "tileheight=\"64\" tilecount=\"30\" columns=\"30\"><image "
                                                     "source=\"wide.png\" width=\"1920\" height=\"64\"/></tileset>",
                                           {{1}}));
    // A map of 8-pixel tiles and one of 64-pixel tiles cannot share one sheet: the run exits 1 and
    // does not even make the out folder.
    const ToolRun sizes = tool("import " + q(dir / "eight.tmx") + " " + q(dir / "sixty-four.tmx") +
                               " -o " + q(dir / "out") + " --make-data " + q(dir / "out.dat"));
    EXPECT_EQ(sizes.status, 1);
    EXPECT_NE(sizes.err.find("one sheet holds tiles of one size"), std::string::npos) << sizes.err;
    EXPECT_FALSE(fs::exists(dir / "out"));
    EXPECT_FALSE(fs::exists(dir / "out.dat"));

    // art/../eight.tmx is eight.tmx again, so both would be written to out/eight.map. The tool
    // treats this as a usage error and exits 2, not 1.
    const ToolRun same = tool("import " + q(dir / "eight.tmx") + " " + q(dir / "art/../eight.tmx") +
                              " -o " + q(dir / "out") + " --make-data " + q(dir / "out.dat"));
    EXPECT_EQ(same.status, 2);
    EXPECT_NE(same.err.find("two maps would be written to"), std::string::npos) << same.err;
    // --exact without --make-data is a usage error too.
    EXPECT_EQ(tool("import " + q(dir / "eight.tmx") + " -o " + q(dir / "e.map") + " --exact").status, 2);
}

// Peak signal-to-noise ratio of the sheet's first w x h pixels against the image's colours.
double psnr(const TileArt& art, int w, int h, const Colour& colour) {
    // Sums the squared differences over all three channels, widening each 6-bit palette value back
    // to 8 bits first.
    double squares = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgb6 got = art.palette[art.pixels[size_t(y) * kSheetWidth + size_t(x)]];
            const Rgba want = colour(x, y);
            const uint8_t ours[3] = {got.r, got.g, got.b}, theirs[3] = {want.r, want.g, want.b};
            for (int k = 0; k < 3; ++k) {
                const double d = double(to_8bit(ours[k])) - theirs[k];
                squares += d * d;
            }
        }
    // Divides 255 squared by the mean squared error, for example an error of 40.9 gives about 32
    // dB. With no error at all the division gives infinity, which still passes a lower bound.
    return 10 * std::log10(255.0 * 255.0 / (squares / (3.0 * w * h)));
}

TEST_F(ImportMakeData, TooManyColoursAreQuantisedUnlessExact) {
    // Red and green step by 16 with x and y, so the 16x16 image has 256 different colours.
    const Colour colour = [](int x, int y) { return Rgba{uint8_t(x * 16), uint8_t(y * 16), uint8_t((x + y) * 8), 255}; };
    write_rgba_png(dir / "many.png", 16, 16, colour);
    // More pixels than ImageMagick's policy lets an image's side have.
    write_rgba_png(dir / "sheet-many.png", 480, 64, [&](int x, int y) { return colour(x % 16, y % 16); });
    write_text(dir / "many.tmx", tmx(1, 1, 16, "<tileset firstgid=\"1\" name=\"m\" tilewidth=\"16\" tileheight=\"16\" "
                                               "tilecount=\"1\" columns=\"1\"><image source=\"many.png\" width=\"16\" height=\"16\"/></tileset>",
                                     {{1}}));
    // One 16-pixel tile of 256 colours imported with a new datafile; the second case builds a
    // sheet straight from a PNG.
    const std::string import = "import " + q(dir / "many.tmx") + " -o " + q(dir / "m.map") + " --make-data " + q(dir / "m.dat");
    const struct {
        std::string args;
        const char* said;
    } cases[] = {
        {import, "tilemap-tool: warning: the sheet of " },
        {"sheet " + q(dir / "sheet-many.png") + " -o " + q(dir / "m.dat"), "tilemap-tool: warning: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        fs::remove(dir / "m.dat");
        const ToolRun r = tool(c.args);
        ASSERT_EQ(r.status, 0) << r.err;
        // rfind at position 0 only matches at the start, so stderr must begin with the expected
        // warning.
        EXPECT_EQ(r.err.rfind(c.said, 0), 0u) << r.err;
        EXPECT_NE(r.err.find(" has 256 colours; quantised to "), std::string::npos) << r.err;
        // Reads the number after the last space of stderr, the count of colours the picture was
        // reduced to.
        const int to = std::atoi(r.err.c_str() + r.err.rfind(' '));
        EXPECT_GT(to, 200) << r.err;
        EXPECT_LE(to, 251) << r.err;
        // However the colours were reduced, the sheet's first 16x16 pixels must stay close to the
        // source, at 32 dB or more.
        EXPECT_GE(psnr(sheet(dir / "m.dat"), 16, 16, colour), 32.0);

        // With --exact the same input is refused, with status 1, instead of being quantised.
        const ToolRun exact = tool(c.args + " --exact");
        EXPECT_EQ(exact.status, 1);
        EXPECT_NE(exact.err.find("256 colours; at most 251 fit"), std::string::npos) << exact.err;
    }
}

// Two imports of the maps a.tmx and b.tmx into out/, "old" and "new": other tiles, so that
// every file of the one differs from the other's.
class ImportUnit : public ImportMakeData {
protected:
    // Tileset a with no properties, animations or shapes, so its imports print no warnings.
    static std::string tileset(int firstgid) {  // tileset a with nothing dropped
        return "<tileset firstgid=\"" + std::to_string(firstgid) +
               "\" name=\"a\" tilewidth=\"8\" tileheight=\"8\" spacing=\"2\" margin=\"1\" "
               "tilecount=\"6\" columns=\"3\"><image source=\"a.png\" width=\"30\" height=\"20\"/>"
               "</tileset>\n";
    }
    // Each of old/ and new/ gets its own a.png, since the maps name their image relative to their
    // own folder.
    void SetUp() override {
        ImportMakeData::SetUp();
        for (const char* v : {"old", "new"}) {
            fs::create_directory(dir / v);
            fs::copy_file(dir / "a.png", dir / v + "/a.png");
        }
        write_text(dir / "old/a.tmx", tmx(2, 1, kTs, tileset(1), {{1, 2}}));
        write_text(dir / "old/b.tmx", tmx(1, 1, kTs, tileset(1), {{3}}));
        write_text(dir / "new/a.tmx", tmx(3, 1, kTs, tileset(1), {{5, 4, 6}}));
        write_text(dir / "new/b.tmx", tmx(2, 1, kTs, tileset(1), {{6, 1}}));
    }
    // Imports both maps of one version into out/, with a shared datafile beside them.
    std::string import(const std::string& v) const {
        return "import " + q(dir / v + "/a.tmx") + " " + q(dir / v + "/b.tmx") + " -o " +
               q(out + "/") + " --make-data " + q(out + "/data.dat");
    }
    // The bytes of the three outputs, always in the order datafile, a.map, b.map, the order from()
    // reports them in.
    std::vector<std::string> state() const {
        return {read_file(out + "/data.dat"), read_file(out + "/a.map"), read_file(out + "/b.map")};
    }
    // Which import each file of the state comes from: "old", "new" or "neither".
    std::string from(const std::vector<std::string>& old_state, const std::vector<std::string>& new_state) const {
        // For example "old new old" would mean the datafile and b.map are old and a.map is new.
        const std::vector<std::string> now = state();
        std::string said;
        for (size_t i = 0; i < now.size(); ++i)
            said += std::string(said.empty() ? "" : " ") +
                    (now[i] == old_state[i] ? "old" : now[i] == new_state[i] ? "new" : "neither");
        return said;
    }
    // The state each import leaves, the old one last.
    void run_both(std::vector<std::string>& old_state, std::vector<std::string>& new_state) {
        ASSERT_EQ(tool(import("new")).status, 0);
        new_state = state();
        ASSERT_EQ(tool(import("old")).status, 0);
        old_state = state();
        for (size_t i = 0; i < old_state.size(); ++i) ASSERT_NE(old_state[i], new_state[i]) << i;
    }
    // Every complete import leaves exactly these names in out/ and nothing else.
    const std::string out = dir / "out";
    const std::set<std::string> files = {"a.map", "b.map", "data.dat"};
};

// The new import is killed before its Nth fsync, rename or unlink, for every N until one goes
// through. The next write into the folder (here another import beside; a user re-runs the
// import) finds the old datafile and maps or the new ones, the new exactly when the kill came
// past the commit point; an import run again leaves nothing beside its files.
TEST_F(ImportUnit, AnImportKilledAtAnyStepIsWhollyOldOrWhollyNewOnceTheNextWriteRecovers) {
    std::vector<std::string> old_state, new_state;
    ASSERT_NO_FATAL_FAILURE(run_both(old_state, new_state));
    // Preloads a library that is handed the step number through TILEMAP_KILL_AT_CALL. ASAN's
    // link-order check is turned off so the preloaded library is accepted.
    const std::string killer = std::string("export LD_PRELOAD='") + KILL_AT_CALL_PATH +
                               "' ASAN_OPTIONS=verify_asan_link_order=0 TILEMAP_KILL_AT_CALL=";
    int kills = 0, committed = 0;
    // Each pass kills the import one call later, until a run exits 0. The cap of 200 stops the
    // loop if that never happens.
    for (int step = 1;; ++step) {
        SCOPED_TRACE("killed before call " + std::to_string(step));
        ASSERT_LT(step, 200) << "the import never went through";
        std::string err;
        const int status = tool_after(killer + std::to_string(step), import("new"), err);
        if (status == 0) {
            EXPECT_EQ(from(old_state, new_state), "new new new");
            EXPECT_EQ(names_in(out), files);
            break;
        }
        // Any other status means the tool failed on its own rather than being killed.
        ASSERT_EQ(status, 128 + SIGKILL) << err;
        ++kills;
        // Whether a finished journal was left decides the outcome: with one the next write must
        // finish the new import, without one it must keep the old.
        const bool journaled = has_journal(out);
        committed += journaled;
        // A separate import into the same folder is the next write, and so the one that recovers
        // what the kill left.
        const ToolRun beside = tool("import " + q(dir / "old/a.tmx") + " -o " + q(out + "/beside.map") +
                                    " --make-data " + q(out + "/beside.dat"));
        ASSERT_EQ(beside.status, 0) << beside.err;
        EXPECT_EQ(from(old_state, new_state), journaled ? "new new new" : "old old old");
        fs::remove(out + "/beside.map");
        fs::remove(out + "/beside.dat");

        // Running the old import again must bring out/ back to old, with no journal or temporary
        // files left.
        ASSERT_EQ(tool(import("old")).status, 0);
        EXPECT_EQ(from(old_state, new_state), "old old old");
        EXPECT_EQ(names_in(out), files);
    }
    std::cout << kills << " kills, " << committed << " after the commit point\n";
    EXPECT_GE(committed, 4);  // before each map's rename, the datafile's and the journal's removal
    EXPECT_GE(kills - committed, 4);  // before each file's sync and the journal's rename
}

// A file size limit that the new datafile passes and its big map does not.
TEST_F(ImportUnit, AFullDiskPartWayLeavesTheOldDatafileAndMapsAndSaysWhy) {
    std::vector<std::string> old_state, new_state;
    // 40,000 cells of gid 1 make the new b.map large, while the new datafile stays small.
    std::vector<uint32_t> wide(200 * 200, 1);
    write_text(dir / "new/b.tmx", tmx(200, 200, kTs, tileset(1), {wide}));
    ASSERT_NO_FATAL_FAILURE(run_both(old_state, new_state));
    // The limit is set just above the new datafile's size, and b.map must be bigger than it.
    const size_t blocks = new_state[0].size() / 512 + 1;  // of the shell's ulimit -f
    ASSERT_GT(new_state[2].size(), blocks * 512);
    std::string err;
    // The datafile fits under the limit but b.map does not. The import must exit 1 naming b.map,
    // and leave every old file in place with nothing added.
    EXPECT_EQ(tool_after("ulimit -f " + std::to_string(blocks), import("new"), err), 1);
    EXPECT_EQ(err, "tilemap-tool: " + out + "/b.map: cannot write (File too large)\n");
    EXPECT_EQ(from(old_state, new_state), "old old old");
    EXPECT_EQ(names_in(out), files);
}

}  // namespace
