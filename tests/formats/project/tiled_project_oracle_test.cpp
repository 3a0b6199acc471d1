// Maps that Tiled wrote, over tilesets of their own, imported with --make-data and drawn by
// our PNG export, against tmxrasterizer's picture of the same map: each tile laid once on the
// sheet, however it is flipped, and the cells flipped as the map says.
#define ALLEGRO_NO_MAGIC_MAIN
#include <allegro.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <string>

#include "base/interface_colours.h"
#include "formats/datafile/reader.h"
#include "formats/image/map_picture.h"
#include "formats/image/png_file.h"
#include "map/map_file.h"
#include "tests/support/project_maps.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/tiled_run.h"

namespace {

// RGBA pixels of a PNG, our indexed one through its palette.
std::vector<uint8_t> rgba_of(const std::string& png, int& w, int& h) {
    SourceImage img;
    std::string error;
    EXPECT_TRUE(read_png(png, 1 << 20, 1 << 20, img, error)) << png << ": " << error;
    w = img.width, h = img.height;
    if (!img.indexed) return img.pixels;
    std::vector<uint8_t> out;
    for (uint8_t i : img.pixels) {
        const Rgb8& c = img.palette[i];
        out.insert(out.end(), {c.r, c.g, c.b, 255});
    }
    return out;
}

constexpr int kSixBitRounding = 2;  // the nearest 6-bit value lies within 2 of an 8-bit one
constexpr double kLeastPsnr = 32.0;

TEST(TiledProjectOracle, ImportedMapsDrawAsTmxRasterizerDrawsTheOriginals) {
    const std::string fixtures = std::string(TILEMAP_FIXTURES) + "/tiled/project/";
    const struct {
        const char* map;
        bool quantised;
        int tiles;  // the tiles it uses, each in up to eight turns
    } cases[] = {
        {"project.tmx", false, 16},  // two tilesets, one a .tsx; margin, spacing, every flip, clear parts
        {"project.json", false, 16},
        {"colours.tmx", true, 8},    // far more colours than fit
    };
    if (!system_driver) {  // the datafile is read
        ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, atexit), 0);
    }
    Rgb6 bg;
    for (const InterfaceColour& ic : kInterfaceColours)
        if (ic.index == kBackground) bg = ic.rgb;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.map);
        ScratchDir dir;
        ASSERT_EQ(tool("import " + q(fixtures + c.map) + " -o " + q(dir / "m.map") + " --make-data " +
                       q(dir / "m.dat")), 0);
        // The import's map, built here, is the tool's with the cells' flips.
        const TileMap built = project_maps({fixtures + c.map})[0];
        TileMap written;
        TileArt sheet;
        std::string error;
        ASSERT_TRUE(read_map(dir / "m.map", written, error)) << error;
        ASSERT_TRUE(read_tile_art_datafile(dir / "m.dat", sheet, error)) << error;
        ASSERT_EQ(built.tiles.size(), written.tiles.size());
        int most = -1;
        for (size_t i = 0; i < built.tiles.size(); ++i) {
            ASSERT_EQ(built.tiles[i].index, written.tiles[i].index) << i;
            ASSERT_EQ(built.tiles[i].flags[0], written.tiles[i].flags[0]) << i;
            most = std::max<int>(most, built.tiles[i].index);
        }
        EXPECT_EQ(most + 1, c.tiles);
        IndexedPng png;
        png.width = built.width * built.tile_size, png.height = built.height * built.tile_size;
        png.palette = &sheet.palette;
        png.rows = [&](int y, uint8_t* row) { picture_row(built, sheet, kAllLayers, y, row); };
        ASSERT_TRUE(write_png_file(dir / "m.png", png, error)) << error;
        ASSERT_EQ(tiled("tmxrasterizer", "--no-smoothing " + q(fixtures + c.map) + " " + q(dir / "tiled.png")), 0);
        int ow = 0, oh = 0, tw = 0, th = 0;
        const std::vector<uint8_t> ours = rgba_of(dir / "m.png", ow, oh);
        const std::vector<uint8_t> theirs = rgba_of(dir / "tiled.png", tw, th);
        ASSERT_EQ(ow, tw);
        ASSERT_EQ(oh, th);
        size_t beyond = 0;
        double squares = 0;
        for (size_t p = 0; p < ours.size(); p += 4) {
            uint8_t want[3] = {theirs[p], theirs[p + 1], theirs[p + 2]};
            if (theirs[p + 3] == 0)  // nothing drawn: our background
                want[0] = to_8bit(bg.r), want[1] = to_8bit(bg.g), want[2] = to_8bit(bg.b);
            for (int k = 0; k < 3; ++k) {
                const int d = int(ours[p + size_t(k)]) - want[k];
                squares += double(d) * d;
                beyond += std::abs(d) > kSixBitRounding;
            }
        }
        if (c.quantised) {
            const double psnr = 10 * std::log10(255.0 * 255.0 * double(ours.size() / 4 * 3) / squares);
            EXPECT_GE(psnr, kLeastPsnr);
        } else {
            EXPECT_EQ(beyond, 0u);
        }
    }
}

}  // namespace
