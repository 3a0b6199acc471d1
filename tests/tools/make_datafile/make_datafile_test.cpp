// Runs the make_datafile tool into a temporary directory and loads its output with Allegro,
// checking the sheet and palette the editor relies on.
//
// Build with -DMAKE_DATAFILE_PATH="\"/path/to/make_datafile\"".

#define ALLEGRO_NO_MAGIC_MAIN  // gtest_main provides main()
#include <allegro.h>

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "formats/datafile/check.h"
#include "map/terrain_table.h"
#include "tests/support/scratch_dir.h"

#ifndef MAKE_DATAFILE_PATH
#error "define MAKE_DATAFILE_PATH as the path of the make_datafile binary"
#endif

namespace {

// 30 columns of 16 pixels make 480; 480 tiles in 30 columns make 16 rows, or 256 pixels: the sheet
// size checked below.
constexpr int kTile = 16;
constexpr int kColumns = 30;
constexpr int kTileCount = 480;
constexpr int kReserved[] = {16, 250, 253, 255};  // panel, minimap backing, background, ink

// Gives the raw std::system status; the tests only compare it with zero.
int run_tool(const std::string& out) {
    const std::string cmd = std::string("'") + MAKE_DATAFILE_PATH + "' '" + out + "' 2>/dev/null";
    return std::system(cmd.c_str());
}

std::vector<char> read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class MakeDatafile : public ::testing::Test {
protected:
    // The tool runs once for the whole suite, and every test reads the same loaded datafile.
    static void SetUpTestSuite() {
        scratch_ = std::make_unique<ScratchDir>("make_datafile_test");
        dir_ = scratch_->path();
        ASSERT_FALSE(dir_.empty());
        path_ = dir_ + "/data.dat";
        // An ASSERT here leaves SetUpTestSuite early with data_ still null, so SetUp then fails
        // each test instead of letting them read a null datafile.
        ASSERT_EQ(run_tool(path_), 0);
        // Other suites in this binary may have installed Allegro already; it stays installed.
        if (!system_driver) {
            ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, atexit), 0);
        }
        saved_conversion_ = get_color_conversion();
        set_color_conversion(COLORCONV_NONE);  // read the stored pixels unconverted
        data_ = load_datafile(path_.c_str());
        // Restored before the null check, so a failed load still leaves Allegro's setting as it
        // was.
        set_color_conversion(saved_conversion_);
        ASSERT_NE(data_, nullptr);
    }
    static void TearDownTestSuite() {
        if (data_) unload_datafile(data_);
        data_ = nullptr;
        scratch_.reset();
    }
    void SetUp() override { ASSERT_NE(data_, nullptr); }

    // Entry 0 is the sheet and entry 1 the palette, the order the first test checks.
    static BITMAP* sheet() { return static_cast<BITMAP*>(data_[0].dat); }
    static const RGB* palette() { return static_cast<const RGB*>(data_[1].dat); }

    static std::unique_ptr<ScratchDir> scratch_;
    static std::string dir_, path_;
    static DATAFILE* data_;
    static int saved_conversion_;
};

std::unique_ptr<ScratchDir> MakeDatafile::scratch_;
std::string MakeDatafile::dir_, MakeDatafile::path_;
DATAFILE* MakeDatafile::data_ = nullptr;
int MakeDatafile::saved_conversion_ = 0;

TEST_F(MakeDatafile, HoldsAnEightBitSheetThenAPalette) {
    ASSERT_EQ(data_[0].type, DAT_BITMAP);
    ASSERT_EQ(data_[1].type, DAT_PALETTE);
    EXPECT_EQ(data_[2].type, DAT_ID('T', 'E', 'R', 'R'));  // then the terrain sets
    EXPECT_EQ(data_[3].type, DAT_END);
    EXPECT_STREQ(get_datafile_property(&data_[0], DAT_ID('N', 'A', 'M', 'E')), "TILES");
    EXPECT_STREQ(get_datafile_property(&data_[1], DAT_ID('N', 'A', 'M', 'E')), "PALETTE");
    EXPECT_STREQ(get_datafile_property(&data_[2], DAT_ID('N', 'A', 'M', 'E')), "TERRAINS");
    EXPECT_EQ(sheet()->w, 480);
    EXPECT_EQ(sheet()->h, 256);
    EXPECT_EQ(bitmap_color_depth(sheet()), 8);
}

TEST_F(MakeDatafile, TilesAreDistinctAvoidReservedColoursAndMixSpritesWithSolids) {
    ASSERT_EQ(bitmap_color_depth(sheet()), 8);
    std::set<std::vector<int>> seen;
    int with_transparency = 0, opaque = 0;
    for (int i = 0; i < kTileCount; ++i) {
        // Tile i sits at column i % 30 and row i / 30: tile 45 starts at (240, 16).
        const int left = kTile * (i % kColumns), top = kTile * (i / kColumns);
        std::vector<int> px;
        px.reserve(kTile * kTile);
        bool transparent = false;
        for (int y = 0; y < kTile; ++y)
            for (int x = 0; x < kTile; ++x) {
                const int c = getpixel(sheet(), left + x, top + y);
                for (int r : kReserved) ASSERT_NE(c, r) << "tile " << i << " at " << x << "," << y;
                // Index 0 is Allegro's mask colour in 8-bit bitmaps, so one such pixel marks the
                // tile as a sprite.
                transparent |= c == 0;
                px.push_back(c);
            }
        // insert reports false in .second when the same 256 pixels were already seen.
        EXPECT_TRUE(seen.insert(px).second) << "tile " << i << " repeats an earlier tile";
        // Picks which counter to increment, so each tile counts exactly once.
        ++(transparent ? with_transparency : opaque);
    }
    EXPECT_GE(with_transparency, 80);
    EXPECT_GE(opaque, 100);
}

// Both sets hold every corner combination of their two terrains, so the brush always finds a
// tile; the plain ones come from the ground families, the rest from the transitions.
TEST_F(MakeDatafile, BothTerrainSetsHoldAllSixteenCornerCombinations) {
    TerrainSets sets;
    std::string reason;
    ASSERT_TRUE(datafile_terrains(data_, sets, reason)) << reason;
    ASSERT_EQ(sets.size(), 2u);
    const TerrainTable table(sets, kTile);
    const int transitions[] = {240, 255};
    for (int s = 0; s < 2; ++s) {
        SCOPED_TRACE(sets[size_t(s)].name);
        EXPECT_EQ(sets[size_t(s)].terrains.size(), 2u);
        for (int bits = 0; bits < 16; ++bits) {
            Corners c;
            // Bit k picks terrain 1 or 2 for corner k: bits 5 (binary 0101) gives corners {2, 1,
            // 2, 1}.
            for (int k = 0; k < kCorners; ++k) c[size_t(k)] = uint8_t((bits >> k & 1) + 1);
            const TerrainCandidates* got = table.match(s, c);
            ASSERT_NE(got, nullptr) << bits;
            for (int16_t t : got->tiles) {
                // Only bits 0 and 15 name one terrain at all four corners; every other mix must
                // come from that set's run of 14 transition tiles, 16 combinations less the two
                // plain ones.
                const bool plain = bits == 0 || bits == 15;
                EXPECT_TRUE(plain ? t < 60 : t >= transitions[s] && t < transitions[s] + 14) << t;
            }
        }
    }
}

// Each quarter of every tile of a set looks like the terrain its corner names: its mean colour
// is nearest the mean colour of that terrain's plain tiles (all four corners of it).
TEST_F(MakeDatafile, EachQuarterOfATerrainTileShowsTheTerrainOfItsCorner) {
    TerrainSets sets;
    std::string reason;
    ASSERT_TRUE(datafile_terrains(data_, sets, reason)) << reason;
    ASSERT_FALSE(sets.empty());
    using Colour = std::array<double, 3>;
    // Averages palette colours, which are 6-bit, over a size-by-size square at (x0, y0) inside the
    // tile.
    const auto mean = [](int tile, int x0, int y0, int size) {
        Colour sum{};
        const int left = kTile * (tile % kColumns) + x0, top = kTile * (tile / kColumns) + y0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const RGB& c = palette()[getpixel(sheet(), left + x, top + y)];
                sum[0] += c.r, sum[1] += c.g, sum[2] += c.b;
            }
        for (double& v : sum) v /= size * size;
        return sum;
    };
    // Squared distance picks the same nearest colour as true distance without a square root.
    const auto distance = [](const Colour& a, const Colour& b) {
        double d = 0;
        for (int i = 0; i < 3; ++i) d += (a[size_t(i)] - b[size_t(i)]) * (a[size_t(i)] - b[size_t(i)]);
        return d;
    };
    constexpr int kHalf = kTile / 2;
    // Indexed by corner number, in the same order as Corners.
    constexpr int kQuarterAt[kCorners][2] = {{0, 0}, {kHalf, 0}, {kHalf, kHalf}, {0, kHalf}};  // TL, TR, BR, BL
    for (const TerrainSet& set : sets) {
        SCOPED_TRACE(set.name);
        std::vector<Colour> plain(set.terrains.size());
        std::vector<int> plain_tiles(set.terrains.size());
        for (const TerrainTile& t : set.tiles) {
            const uint8_t c = t.corners[0];
            // Corner value 0 means no terrain; only tiles whose four corners hold one terrain
            // count as plain, and c - 1 turns the 1-based terrain number into an index.
            if (c == 0 || t.corners != Corners{c, c, c, c}) continue;
            const Colour m = mean(t.tile, 0, 0, kTile);
            for (int i = 0; i < 3; ++i) plain[c - 1u][size_t(i)] += m[size_t(i)];
            ++plain_tiles[c - 1u];
        }
        for (size_t k = 0; k < plain.size(); ++k) {
            // A terrain without plain tiles would leave its mean divided by zero, so the test
            // stops here.
            ASSERT_GT(plain_tiles[k], 0) << set.terrains[k].name << " has no plain tile";
            for (double& v : plain[k]) v /= plain_tiles[k];
        }
        for (const TerrainTile& t : set.tiles)
            for (int q = 0; q < kCorners; ++q) {
                if (t.corners[size_t(q)] == 0) continue;
                const Colour m = mean(t.tile, kQuarterAt[q][0], kQuarterAt[q][1], kHalf);
                size_t nearest = 0;
                // The strict comparison leaves ties with the lower terrain index.
                for (size_t k = 1; k < plain.size(); ++k)
                    if (distance(m, plain[k]) < distance(m, plain[nearest])) nearest = k;
                // Comparing names makes a failure print terrain names rather than numbers.
                EXPECT_EQ(set.terrains[nearest].name, set.terrains[t.corners[size_t(q)] - 1u].name)
                    << "tile " << t.tile << ", corner " << q << " (top-left, top-right, bottom-right, bottom-left)";
            }
    }
}

TEST_F(MakeDatafile, PaletteEntriesAreDistinctSixBitColours) {
    std::set<std::array<int, 3>> seen;
    for (int i = 0; i < 256; ++i) {
        const RGB& c = palette()[i];
        EXPECT_LE(c.r, 63) << i;
        EXPECT_LE(c.g, 63) << i;
        EXPECT_LE(c.b, 63) << i;
        // Allegro palette components run 0 to 63, and no two of the 256 entries may share a
        // colour.
        EXPECT_TRUE(seen.insert({c.r, c.g, c.b}).second) << "entry " << i << " repeats an earlier colour";
    }
    // The interface colours differ from each other (implied above, stated for clarity).
    for (int a : kReserved)
        for (int b : kReserved)
            if (a < b) {
                const RGB &x = palette()[a], &y = palette()[b];
                EXPECT_FALSE(x.r == y.r && x.g == y.g && x.b == y.b) << a << " vs " << b;
            }
    const RGB& ink = palette()[255];
    // 189 is reached only when red, green and blue are all 63.
    EXPECT_EQ(ink.r + ink.g + ink.b, 3 * 63);  // white text
}

TEST_F(MakeDatafile, OutputIsTheSameEveryRun) {
    const std::string again = dir_ + "/again.dat";
    ASSERT_EQ(run_tool(again), 0);
    const std::vector<char> a = read_bytes(path_), b = read_bytes(again);
    std::remove(again.c_str());
    EXPECT_FALSE(a.empty());
    // Compares the two files byte for byte, so anything in the output that changes from run to run
    // fails this.
    EXPECT_TRUE(a == b);
}

TEST_F(MakeDatafile, FailedWriteExitsNonZeroAndLeavesNoFile) {
    // The "missing" folder is never made, so the tool cannot write here.
    const std::string bad = dir_ + "/missing/data.dat";
    EXPECT_NE(run_tool(bad), 0);
    // read_bytes gives nothing for a path it cannot open, so neither the file nor a .tmp beside it
    // may be left.
    EXPECT_TRUE(read_bytes(bad).empty());
    EXPECT_TRUE(read_bytes(bad + ".tmp").empty());
}

}  // namespace
