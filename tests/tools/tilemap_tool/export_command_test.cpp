// tilemap-tool export as engine loaders need it: cropped tileset images, warnings for cells
// past the sheet in every format, and pictures with clear empty cells.
#define ALLEGRO_NO_MAGIC_MAIN
#include <allegro.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "formats/datafile/reader.h"
#include "formats/image/png_file.h"
#include "map/map_file.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/tool_run.h"
#include "tests/support/tool_test.h"

namespace {

class ExportCommand : public ToolTest {
protected:
    std::string map_file(const TileMap& map, const std::string& name) {
        std::string error;
        EXPECT_TRUE(write_map(map, dir / name, error)) << error;
        return dir / name;
    }
};

// One layer of a single row, one cell per index.
TileMap sized_map(int tile_size, std::initializer_list<int16_t> indices) {
    TileMap map;
    map.set_size(1, int(indices.size()), 1);
    map.tile_size = int16_t(tile_size);
    size_t i = 0;
    for (int16_t index : indices) map.tiles[i++].index = index;
    return map;
}

TEST_F(ExportCommand, TilesetImageHoldsWholeTilesAtEveryTileSize) {
    const struct {
        int tile_size, width, height;
    } sizes[] = {{16, 480, 256}, {24, 480, 240}, {64, 448, 256}};
    for (const auto& s : sizes) {
        const std::string map = map_file(sized_map(s.tile_size, {0, 1}), "m.map");
        const std::string out = dir / ("m" + std::to_string(s.tile_size) + ".json");
        const ToolRun r = run_tool("export " + q(map) + " -o " + q(out) + " --data " +
                                   q(data));
        ASSERT_EQ(r.status, 0) << r.err;
        SourceImage img;
        std::string error;
        ASSERT_TRUE(read_png(dir / ("m" + std::to_string(s.tile_size) + "-sheet.png"), 480, 256,
                             img, error))
            << error;
        EXPECT_EQ(img.width, s.width) << s.tile_size;
        EXPECT_EQ(img.height, s.height) << s.tile_size;
    }
}

TEST_F(ExportCommand, EveryFormatWarnsOfIndicesPastTheSheet) {
    // tiles_in_sheet(24) is the first index past the sheet. Of the five cells, 0 and 3 fit, -1 is
    // an empty cell, and `past` and -7 are the 2 cells warned of.
    const int past = tiles_in_sheet(24);
    const std::string map = map_file(sized_map(24, {0, int16_t(past), -1, -7, 3}), "m.map");
    for (const char* name : {"m.tmx", "m.json", "m.png"}) {
        const ToolRun r = run_tool("export " + q(map) + " -o " + q(dir / name) +
                                   " --data " + q(data));
        EXPECT_EQ(r.status, 0) << name << ": " << r.err;
        // The warning must be the first thing on stderr, and the run still succeeds.
        EXPECT_EQ(r.err.rfind("tilemap-tool: warning: 2 cells of ", 0), 0u) << name << ": " << r.err;
        EXPECT_NE(r.err.find("at tile size 24"), std::string::npos) << r.err;
    }
    const ToolRun clean = run_tool("export " + q(map) + " -o " + q(dir / "k.png") +
                                   " --layer 0 --data " + q(data));
    // Limiting the export to layer 0 still reports the two bad cells.
    EXPECT_NE(clean.err.find("2 cells"), std::string::npos) << clean.err;
}

TEST_F(ExportCommand, TransparentEmptyLetsTheSkyThroughWhereNoTileCovers) {
    TileArt sheet;
    std::string error;
    ASSERT_TRUE(read_tile_art_datafile(data, sheet, error)) << error;
    // Two layers of 3 cells; cell 4 is the top layer's middle cell, so only the middle 16-pixel
    // column shows any tile.
    TileMap map = sized_map(16, {-1, 0, -1});
    ASSERT_TRUE(map.set_size(2, 3, 1));
    map.tiles[4].index = 0;  // the top layer over the bottom's tile 0
    const std::string path = map_file(map, "m.map");
    for (bool clear : {false, true}) {
        const std::string out = dir / (clear ? "clear.png" : "opaque.png");
        const ToolRun r = run_tool("export " + q(path) + " -o " + q(out) + " --data " +
                                   q(data) + (clear ? " --transparent-empty" : ""));
        ASSERT_EQ(r.status, 0) << r.err;
        SourceImage img;
        ASSERT_TRUE(read_png(out, 48, 16, img, error)) << error;
        ASSERT_TRUE(img.indexed);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 48; ++x) {
                const uint8_t got = img.pixels[size_t(y) * 48 + x];
                // Tile 0 is the sheet's top-left tile, so row y and column x % 16 of the sheet
                // give its pixel.
                const uint8_t tile = sheet.pixels[size_t(y) * kSheetWidth + x % 16];
                const bool empty = x / 16 != 1;
                const int uncovered = clear ? 0 : kBackground;
                // Empty cells, and index 0 of tile 0 in both layers, show the uncovered colour: 0
                // with --transparent-empty, the background colour without.
                const int want = empty || !tile ? uncovered : tile;
                ASSERT_EQ(got, want) << x << "," << y << (clear ? " clear" : "");
                if (clear) {
                    // With --transparent-empty the palette marks index 0, and only index 0, as
                    // see-through.
                    EXPECT_EQ(img.see_through[got], got == 0);
                }
            }
    }
    const ToolRun tmx = run_tool("export " + q(path) + " -o " + q(dir / "m.tmx") +
                                 " --transparent-empty --data " + q(data));
    // --transparent-empty with a .tmx output is rejected as a usage error.
    EXPECT_EQ(tmx.status, 2);
}

}  // namespace
