// Maps that Tiled wrote, over tilesets of their own, imported with --make-data and drawn by
// our PNG export, against tmxrasterizer's picture of the same map.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base/interface_colours.h"
#include "formats/image/png_file.h"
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
    } cases[] = {
        {"project.tmx", false},  // two tilesets, one a .tsx; margin, spacing, every flip, clear parts
        {"project.json", false},
        {"colours.tmx", true},   // far more colours than fit
    };
    Rgb6 bg;
    for (const InterfaceColour& ic : kInterfaceColours)
        if (ic.index == kBackground) bg = ic.rgb;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.map);
        ScratchDir dir;
        ASSERT_EQ(tool("import " + q(fixtures + c.map) + " -o " + q(dir / "m.map") + " --make-data " +
                       q(dir / "m.dat")), 0);
        ASSERT_EQ(tool("export " + q(dir / "m.map") + " -o " + q(dir / "m.png") + " --data " + q(dir / "m.dat")), 0);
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
