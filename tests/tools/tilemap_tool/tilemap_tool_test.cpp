// The tilemap-tool binary run as a user would: its commands, outputs and failures.
#define ALLEGRO_NO_MAGIC_MAIN
#include <allegro.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include <png.h>

#include "formats/datafile/reader.h"
#include "formats/datafile/writer.h"
#include "formats/image/png_file.h"
#include "formats/tiled/tsx_file.h"
#include "map/map_file.h"
#include "tests/support/mixed_terrains.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/tool_run.h"
#include "tests/support/tool_test.h"

namespace {

class TilemapTool : public ToolTest {};

// Each test below uses the scratch directory `dir`, the shipped datafile path `data` and
// `run_tool`, all inherited from ToolTest.
TEST_F(TilemapTool, HelpListsTheCommandsAndMistakesAreUsageErrors) {
    // `--help` must succeed and name each command form, so every entry in the list below must
    // appear in the help text as written.
    const ToolRun help = run_tool("--help");
    EXPECT_EQ(help.status, 0);
    for (const char* command : {"sheet IMAGE", "sheet --extract", "export MAP", "import IN"})
        EXPECT_NE(help.out.find(command), std::string::npos) << command;
    const std::string map = dir / "m.map";
    ASSERT_TRUE(save_map(TileMap(), map.c_str()));
    // Each of these is a bad command line: no command, an unknown command, a missing or extra
    // argument, a dangling `-o`, or an option given to the wrong command or output format. Every
    // one must exit with status 2, which keeps usage errors apart from the status 1 that the
    // failure tests below expect.
    const char* usage_errors[] = {
        "", "frobnicate", "sheet", "sheet a.png b.png -o x.dat", "sheet a.png",
        "sheet a.png -o x.dat --transparent 12345g", "sheet --extract d.dat -o x.png --transparent ff00ff",
        "sheet a.png -o", "sheet --bogus a.png -o x.dat", "export m.map", "export m.map -o m.bmp",
        "export m.map -o m.png --encoding csv", "export m.map -o m.tmx --encoding gzip",
        "export m.map -o m.tmx --layer 0", "export m.map -o m.png --layer -1",
        "export m.map -o m.png --layer x", "export m.map -o m.tmx --transparent-empty", "import", "import a.tmx b.tmx -o m.map", "import a.tmx"};
    for (const char* args : usage_errors) {
        const ToolRun r = run_tool(args);
        EXPECT_EQ(r.status, 2) << args;
        // `rfind(prefix, 0) == 0` is a starts-with test: the message must begin with the tool's
        // name.
        EXPECT_EQ(r.err.rfind("tilemap-tool: ", 0), 0u) << args;
        EXPECT_TRUE(one_line(r.err)) << r.err;
    }
}

// Images saved by Allegro itself in every format it writes, 8-bit and true colour.
TEST_F(TilemapTool, SheetFromBmpPcxAndTgaKeepsEveryPixel) {
    PALETTE pal;
    // Allegro palettes hold 6-bit channels (0..63). Red `i % 64` and blue `i / 4` together tell
    // all 256 entries apart, because two indices with the same `i % 64` differ by at least 64,
    // which makes their blues differ by 16.
    for (int i = 0; i < 256; ++i) pal[i] = {uint8_t(i % 64), uint8_t(63 - i % 64), uint8_t(i / 4), 0};
    BITMAP* indexed = create_bitmap_ex(8, 40, 30);
    BITMAP* truecolour = create_bitmap_ex(32, 40, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            // The colours used run from 0 to 239. Pixel (0,0) gets index 0, and index 16 also
            // occurs, so both special cases in the check below get exercised.
            putpixel(indexed, x, y, (x * 7 + y) % 240);  // 240 colours, 16 among them
            // The true-colour picture gives red steps of 24 (0..216) and green steps of 12
            // (0..228). The five leftmost columns get alpha 0, which only a format that keeps
            // alpha carries through.
            putpixel(truecolour, x, y, makeacol32(x % 10 * 24, y % 20 * 12, 100, x < 5 ? 0 : 255));
        }
    struct Case {
        const char* name;
        BITMAP* bmp;
    } cases[] = {{"i.bmp", indexed}, {"i.pcx", indexed}, {"i.tga", indexed},
                 {"t.bmp", truecolour}, {"t.pcx", truecolour}, {"t.tga", truecolour}};
    for (const Case& c : cases) {
        const std::string image = dir / c.name, out = dir / (std::string(c.name) + ".dat");
        // Allegro's `save_bitmap` picks BMP, PCX or TGA from the extension and returns 0 on
        // success.
        ASSERT_EQ(save_bitmap(image.c_str(), c.bmp, pal), 0) << c.name;
        const ToolRun r = run_tool("sheet " + q(image) + " -o " + q(out));
        ASSERT_EQ(r.status, 0) << c.name << ": " << r.err;
        TileArt sheet;
        std::string error;
        ASSERT_TRUE(read_tile_art_datafile(out, sheet, error)) << error;
        const bool alpha = std::string(c.name) == "t.tga";  // only TGA keeps alpha
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                // The source lands at the top left of the sheet, so pixel (x,y) is found at row
                // stride kSheetWidth.
                const int got = sheet.pixels[size_t(y) * kSheetWidth + x];
                const int src = getpixel(c.bmp, x, y);
                if (c.bmp == indexed) {
                    // Index 0 is transparent; 16 is an interface colour and moves.
                    if (src != 16) {
                        EXPECT_EQ(got, src) << c.name << " " << x << "," << y;
                    }
                    continue;
                }
                if (alpha && x < 5) {
                    EXPECT_EQ(got, 0) << c.name;
                    continue;
                }
                // The datafile keeps 6-bit colour, so the expected palette entry is each 8-bit
                // channel cut down to 6 bits. The index must not be 0, since 0 is the transparent
                // index.
                const Rgb6 want{to_6bit(uint8_t(getr32(src))), to_6bit(uint8_t(getg32(src))),
                                to_6bit(uint8_t(getb32(src)))};
                ASSERT_NE(got, 0) << c.name;
                EXPECT_EQ(sheet.palette[size_t(got)], want) << c.name << " " << x << "," << y;
            }
        // Row 30 lies just below the 30-row image, and its first pixel must be index 0, the
        // padding.
        EXPECT_EQ(sheet.pixels[size_t(30) * kSheetWidth], 0) << "padding";
    }
    destroy_bitmap(indexed);
    destroy_bitmap(truecolour);
}

// Extracting the shipped art, rebuilding a datafile from that PNG and extracting again must
// reproduce both files byte for byte.
TEST_F(TilemapTool, ExtractThenSheetThenExtractGivesTheSameBytes) {
    const std::string png1 = dir / "sheet.png", dat = dir / "again.dat", png2 = dir / "sheet2.png";
    ASSERT_EQ(run_tool("sheet --extract " + q(data) + " -o " + q(png1)).status, 0);
    ASSERT_EQ(run_tool("sheet " + q(png1) + " -o " + q(dat)).status, 0);
    ASSERT_EQ(run_tool("sheet --extract " + q(dat) + " -o " + q(png2)).status, 0);
    EXPECT_EQ(file_text(png1), file_text(png2));
    EXPECT_EQ(file_text(dat), file_text(data));  // the default art comes back as it was made

    SourceImage img;
    std::string error;
    // Reading with 480x256 as the limits checks that the extracted PNG fits the sheet size named
    // in the error message tested further down.
    ASSERT_TRUE(read_png(png1, 480, 256, img, error));
    EXPECT_TRUE(img.indexed);
    EXPECT_TRUE(img.see_through[0]);  // paint programs show colour 0 as transparent
}

// Sets of other tile sizes go to tilesets of their own, which the one beside the image lists.
TEST_F(TilemapTool, TerrainSetsOfSeveralTileSizesComeBackInTheirOrder) {
    TileArt art;
    std::string error;
    ASSERT_TRUE(read_tile_art_datafile(data, art, error)) << error;
    // `with_mixed_tile_sizes` adds terrain sets of further tile sizes. The extract must then write
    // `sheet-24.tsx` and `sheet-32.tsx` beside `sheet.tsx`.
    const std::vector<uint8_t> bytes = datafile_bytes(with_mixed_tile_sizes(art));
    const std::string mixed = dir / "mixed.dat", png = dir / "sheet.png", back = dir / "back.dat";
    std::ofstream(mixed, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    ASSERT_EQ(run_tool("sheet --extract " + q(mixed) + " -o " + q(png)).status, 0);
    for (const char* tsx : {"sheet.tsx", "sheet-24.tsx", "sheet-32.tsx"})
        EXPECT_TRUE(std::filesystem::exists(dir / tsx)) << tsx;
    std::filesystem::copy_file(png, dir / "lone.png");
    // There are two ways to find the terrains: the tsx whose name matches the image, found beside
    // it, or a tsx named with `--terrains` for the copy `lone.png`, which has none beside it. Both
    // must rebuild `mixed.dat` exactly.
    for (const std::string& args : {"sheet " + q(png), "sheet " + q(dir / "lone.png") + " --terrains " + q(dir / "sheet.tsx")}) {
        const ToolRun r = run_tool(args + " -o " + q(back));
        ASSERT_EQ(r.status, 0) << args << ": " << r.err;
        EXPECT_TRUE(file_text(back) == file_text(mixed)) << args;
    }
    // A later extract of sets of one size leaves the tilesets of others behind, unlisted.
    ASSERT_EQ(run_tool("sheet --extract " + q(data) + " -o " + q(png)).status, 0);
    ASSERT_EQ(run_tool("sheet " + q(png) + " -o " + q(back)).status, 0);
    EXPECT_TRUE(file_text(back) == file_text(data));
}

TEST_F(TilemapTool, TerrainsComeFromTheTsxBesideTheImageOrTheOneNamedOrNone) {
    const std::string png = dir / "sheet.png", tsx = dir / "sheet.tsx", lone = dir / "lone.png";
    ASSERT_EQ(run_tool("sheet --extract " + q(data) + " -o " + q(png)).status, 0);
    TileArt shipped;
    TerrainSets from_tsx;
    std::string error;
    ASSERT_TRUE(read_tile_art_datafile(data, shipped, error)) << error;
    ASSERT_EQ(shipped.terrains.size(), 2u);
    // The extracted `sheet.tsx` must carry exactly the two shipped terrain sets; the cases below
    // depend on this.
    ASSERT_TRUE(read_tsx_terrains(tsx, from_tsx, error)) << error;
    EXPECT_TRUE(from_tsx == shipped.terrains);
    std::filesystem::copy_file(png, lone);

    struct Case {
        std::string args;
        bool terrains;
    } cases[] = {{"sheet " + q(png), true},
                 {"sheet " + q(png) + " --no-terrains", false},
                 {"sheet " + q(lone), false},
                 {"sheet " + q(lone) + " --terrains " + q(tsx), true}};
    TileArt plain = shipped;
    plain.terrains.clear();
    for (const Case& c : cases) {
        const std::string out = dir / "out.dat";
        const ToolRun r = run_tool(c.args + " -o " + q(out));
        ASSERT_EQ(r.status, 0) << c.args << ": " << r.err;
        if (c.terrains) {
            EXPECT_TRUE(file_text(out) == file_text(data)) << c.args;
        } else {
            TileArt back;
            ASSERT_TRUE(read_tile_art_datafile(out, back, error)) << error;
            EXPECT_TRUE(back.terrains.empty());
            EXPECT_EQ(back.pixels, plain.pixels);
        }
    }

    const std::string out = dir / "kept.dat";
    // The output file holds "old" before the failures below, and each failure must leave it
    // exactly so.
    std::ofstream(out) << "old";
    std::string edge = file_text(tsx);
    // The 13 replaced characters are exactly `type="corner"`, so the copy keeps the same sets but
    // marks them as edge sets, which the tool must refuse.
    edge.replace(edge.find("type=\"corner\""), 13, "type=\"edge\"");
    std::ofstream(dir / "edge.tsx") << edge;
    // A truncated `lone.tsx` is now the tsx beside `lone.png`, so the plain `sheet lone.png` run,
    // which succeeded above, now fails while reading it.
    std::ofstream(dir / "lone.tsx") << "<tileset";  // beside lone.png now
    struct Failure {
        std::string args, reason;
        int status;
    } failures[] = {
        {"sheet " + q(png) + " --terrains " + q(dir / "edge.tsx"),
         "edge.tsx: wang set \"grass and dirt\" is of type \"edge\"; only corner sets are terrains here", 1},
        {"sheet " + q(png) + " --terrains " + q(dir / "none.tsx"), "none.tsx: No such file or directory", 1},
        {"sheet " + q(lone), "lone.tsx: ", 1},
        {"sheet " + q(png) + " --terrains " + q(tsx) + " --no-terrains", "not both", 2},
        {"sheet --extract " + q(data) + " --no-terrains", "for making a datafile", 2},
    };
    for (const Failure& f : failures) {
        const ToolRun r = run_tool(f.args + " -o " + q(out));
        EXPECT_EQ(r.status, f.status) << f.args;
        EXPECT_TRUE(one_line(r.err)) << r.err;
        EXPECT_NE(r.err.find(f.reason), std::string::npos) << f.args << "\n" << r.err;
        EXPECT_EQ(file_text(out), "old") << f.args;
    }
}

TEST_F(TilemapTool, FailuresSayWhyOnOneLineAndLeaveTheOutputAlone) {
    const std::string out = dir / "out.file";
    std::ofstream(out) << "old";
    // ImageMagick makes an image one column wider than the 480 a sheet allows.
    ASSERT_EQ(std::system(("convert -size 481x20 xc:red " + q(dir / "wide.png")).c_str()), 0);
    {  // 252 colours, each distinct at 6 bits a channel
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = 252, image.height = 1, image.format = PNG_FORMAT_RGB;
        std::vector<uint8_t> px;
        // Red takes 64 steps and green 4, so all 252 colours stay distinct after the 6-bit cut.
        // That is one more than the 251 that `--exact` accepts.
        for (int i = 0; i < 252; ++i) px.insert(px.end(), {to_8bit(uint8_t(i % 64)), to_8bit(uint8_t(i / 64)), 9});
        ASSERT_TRUE(png_image_write_to_file(&image, (dir / "many.png").c_str(), 0, px.data(), 0, nullptr));
    }
    // The file starts with a real PNG signature, so the tool must reject it as unreadable, not as
    // a file of the wrong type.
    std::ofstream(dir / "junk.png") << "\x89PNG\r\n\x1a\n not really";
    std::ofstream(dir / "junk.dat") << "slh.ALL.";
    std::ofstream(dir / "text.txt") << "hello";
    const std::string map = dir / "m.map";
    ASSERT_TRUE(save_map(TileMap(), map.c_str()));
    struct Case {
        std::string args, reason;
    } cases[] = {
        {"sheet " + q(dir / "wide.png") + " -o " + q(out), "481x20, larger than the 480x256"},
        {"sheet " + q(dir / "many.png") + " -o " + q(out) + " --exact", "colours; at most 251"},
        {"sheet " + q(dir / "junk.png") + " -o " + q(out), "not a readable PNG"},
        {"sheet " + q(dir / "text.txt") + " -o " + q(out), "not a PNG, BMP, PCX or TGA"},
        {"sheet " + q(dir / "none.png") + " -o " + q(out), "No such file"},
        {"sheet --extract " + q(dir / "junk.dat") + " -o " + q(out), "not a tile sheet datafile"},
        {"export " + q(dir / "none.map") + " -o " + q(out) + " --format png", "No such file"},
        {"export " + q(map) + " -o " + q(out) + " --format png --data " + q(dir / "junk.dat"),
         "not a tile sheet datafile"},
        {"export " + q(map) + " -o " + q(out) + " --format png --layer 2 --data " + q(data),
         "has no layer 2"},
        {"import " + q(dir / "text.txt") + " -o " + q(out), "neither a TMX nor a JSON"},
        {"import " + q(dir.path()) + " -o " + q(out), "not a regular file"},
    };
    for (const Case& c : cases) {
        const ToolRun r = run_tool(c.args);
        EXPECT_EQ(r.status, 1) << c.args;
        EXPECT_TRUE(one_line(r.err)) << r.err;
        EXPECT_EQ(r.err.rfind("tilemap-tool: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << c.args << "\n" << r.err;
        EXPECT_TRUE(file_text(out) == "old") << c.args;
    }
    size_t files = 0;
    // This counts entries whose names contain `.tmp-`; none may remain in the scratch directory
    // after all these failures.
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) files += bool(e.path().string().find(".tmp-") != std::string::npos);
    EXPECT_EQ(files, 0u) << "temporary files left behind";
}

// The PNG export against pixels worked out here from the sheet, cell by cell.
TEST_F(TilemapTool, PngExportDrawsLayersInOrderOverTheBackground) {
    TileArt sheet;
    std::string error;
    ASSERT_TRUE(read_tile_art_datafile(data, sheet, error)) << error;
    TileMap map;
    // Two layers of 3x2 cells. Tiles are laid out layer by layer, so layer 1's cell i sits at
    // `tiles[6 + i]`.
    ASSERT_TRUE(map.set_size(2, 3, 2));
    map.tile_size = 20;
    // A 480x256 sheet cut into 20-pixel tiles is 24 across and 12 down, so `on_sheet` is 288.
    const int ts = 20, on_sheet = tiles_in_sheet(ts);  // 24 x 12
    // The bottom layer holds an empty cell (-1), the last tile on the sheet (287) and the first
    // index past it (288); the export must draw the last one and skip the others.
    const int16_t bottom[6] = {0, 5, -1, on_sheet - 1, on_sheet, 31};
    // The top layer holds 300, which is past the sheet, and -7, a negative index; neither may draw
    // anything.
    const int16_t top[6] = {-1, 300, 12, -7, 2, 250};  // sprites with clear pixels among them
    for (int i = 0; i < 6; ++i) {
        map.tiles[size_t(i)].index = bottom[i];
        map.tiles[size_t(6 + i)].index = top[i];
    }
    const std::string map_path = dir / "m.map", png = dir / "m.png", png1 = dir / "m1.png";
    ASSERT_TRUE(write_map(map, map_path, error));
    ASSERT_EQ(run_tool("export " + q(map_path) + " -o " + q(png) + " --data " + q(data)).status, 0);
    ASSERT_EQ(run_tool("export " + q(map_path) + " -o " + q(png1) + " --layer 1 --data " + q(data)).status, 0);

    // A value of -1 checks the full export with both layers. A value of 1 checks the `--layer 1`
    // export, where the bottom layer is skipped and the background shows through.
    for (int only : {-1, 1}) {
        SourceImage img;
        ASSERT_TRUE(read_png(only < 0 ? png : png1, 1000, 1000, img, error)) << error;
        ASSERT_TRUE(img.indexed);
        ASSERT_EQ(img.width, 60);
        ASSERT_EQ(img.height, 40);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 60; ++x) {
                // Every pixel starts at index 253, the background. Each layer, bottom first, then
                // overwrites it with any sheet pixel that is not 0, since 0 is clear.
                int want = 253;
                for (int k = 0; k < 2; ++k) {
                    if (only >= 0 && k != only) continue;
                    const int16_t* cells = k ? top : bottom;
                    const int index = cells[(y / ts) * 3 + x / ts];
                    if (index < 0 || index >= on_sheet) continue;
                    // This is the tile's corner on the sheet: index 31 gives left = 20 * (31 % 24)
                    // = 140 and top = 20 * (31 / 24) = 20.
                    const int left = ts * (index % 24), topy = ts * (index / 24);
                    const int v = sheet.pixels[size_t(topy + y % ts) * kSheetWidth + left + x % ts];
                    if (v) want = v;
                }
                ASSERT_EQ(img.pixels[size_t(y) * 60 + x], want) << x << "," << y << " layer " << only;
            }
        // Only green is compared here: each palette entry must be the sheet's 6-bit value widened
        // to 8 bits.
        for (int i = 0; i < 256; ++i) EXPECT_EQ(img.palette[size_t(i)].g, to_8bit(sheet.palette[size_t(i)].g));
    }
}

}  // namespace

namespace {

// Allegro's own loaders trust their headers; damaged images must still end in one line.
TEST_F(TilemapTool, DamagedImagesNeverCrashTheTool) {
    PALETTE pal;
    for (int i = 0; i < 256; ++i) pal[i] = {uint8_t(i % 64), uint8_t(i / 4), 9, 0};
    BITMAP* bmp = create_bitmap_ex(8, 24, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x) putpixel(bmp, x, y, (x + 3 * y) % 200);
    // A fixed seed makes every run apply the same damage.
    std::mt19937 rng(5);
    int loaded = 0, refused = 0;
    for (const char* ext : {"bmp", "pcx", "tga"}) {
        const std::string good = dir / (std::string("good.") + ext), bad = dir / (std::string("bad.") + ext);
        ASSERT_EQ(save_bitmap(good.c_str(), bmp, pal), 0);
        const std::string bytes = file_text(good);
        for (int trial = 0; trial < 30; ++trial) {
            std::string b = bytes;
            // One trial in three cuts the file short at a random length. The other trials
            // overwrite bytes: 4 within the first 64 bytes, or 40 anywhere in the file.
            if (trial % 3 == 0) b.resize(rng() % b.size());
            const int flips = trial % 3 == 1 ? 4 : 40;
            for (int i = 0; i < flips && !b.empty(); ++i)
                b[rng() % (trial % 3 == 1 ? std::min<size_t>(b.size(), 64) : b.size())] = char(rng());
            std::ofstream(bad, std::ios::binary) << b;
            const ToolRun r = run_tool("sheet " + q(bad) + " -o " + q(dir / "out.dat"));
            // A damaged image may load or be refused with status 1. Any other status, a crash
            // included, fails the test.
            ASSERT_TRUE(r.status == 0 || r.status == 1) << ext << " trial " << trial << ": " << r.status;
            if (r.status == 1) {
                EXPECT_TRUE(one_line(r.err)) << r.err;
            }
            (r.status == 0 ? loaded : refused)++;
        }
    }
    destroy_bitmap(bmp);
    // Both counts must be positive, so the damage has to reach both the loading path and the
    // refusal path.
    EXPECT_GT(refused, 0);
    EXPECT_GT(loaded, 0);
}

}  // namespace
