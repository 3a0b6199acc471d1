// The import of our Tiled export's grids and auto-layers: what it refuses, and that the marks
// change nothing for documents without them.
#include <gtest/gtest.h>

#include <string>

#include "formats/tiled/tiled_file.h"
#include "map/map_file.h"
#include "tests/support/scratch_dir.h"

namespace {

TileMap ruled_map() {
    TileMap map;
    map.set_size(1, 3, 2);
    map.tiles[4].index = 4;
    Layer grid;
    grid.kind = LayerKind::IntGrid;
    grid.name = "ground";
    grid.rules = "walls";
    grid.seed = -7;
    grid.optional_groups = {3, 12};
    grid.values = {0, 1, 2, 999, 0, 0};
    grid.output = {{16, 0, 40, kFlipHorizontal, 1, 5, 1}, {-3, 21, 7, 0, 0.3f, 6, 3}};
    map.stack.insert(map.stack.begin(), grid);
    Layer shade;
    shade.kind = LayerKind::Auto;
    shade.name = "shade";
    shade.source = "ground";
    shade.output = {{0, 0, 1, 0, 0.5f, 9, 0}};
    map.stack.push_back(shade);
    return map;
}

std::string exported(TiledFormat format) {
    TiledExportOptions options;
    options.sheet_image = "sheet.png";
    options.values_image = "values.png";
    int64_t unmapped = 0;
    return write_tiled(ruled_map(), format, options, unmapped);
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

TEST(RuleLayersImport, OurExportComesBackWhole) {
    ScratchDir dir;
    for (const TiledFormat format : {TiledFormat::tmx, TiledFormat::json}) {
        TileMap back;
        std::string error;
        ASSERT_TRUE(read_tiled(exported(format), format, dir.path(), back, error)) << error;
        EXPECT_TRUE(back == ruled_map());
    }
}

TEST(RuleLayersImport, BrokenMarksAreRefusedWithTheReason) {
    const std::string tmx = exported(TiledFormat::tmx);
    const struct {
        std::string from, to;
        const char* reason;
    } cases[] = {
        {"\"tilemap-seed\" type=\"int\" value=\"-7\"", "\"tilemap-seed\" value=\"x\"", "layer \"ground\" has the seed \"x\", not a 32-bit number"},
        {"value=\"3 12\"", "value=\"3 a\"", "layer \"ground\" has optional groups \"3 a\" that are not numbers"},
        {"0,481,482,", "0,481,5,", "layer \"ground\" has gid 5 at cell 2, which is no value of the \"values\" tileset"},
        {"value=\"0 5 1\"", "value=\"0 5\"", "layer \"ground laid 1\" has no list of its tiles' places, rules and cells"},
        {"value=\"0 5 1\"", "value=\"0 5 1 2 0 0\"", "layer \"ground laid 1\" lists more tiles than it holds"},
        {"value=\"0 9 0\"", "value=\"1 9 0\"", "layer \"shade\" lays tiles whose places are not 0 to 0 each once"},
        {"<property name=\"tilemap-index\" type=\"int\" value=\"1\" />", "", "tile object 1 has no place, rule and cell of 32 bits"},
        {"x=\"-3\"", "x=\"-3.5\"", "tile object 1 is not at a whole pixel of 32 bits"},
        {"gid=\"8\"", "gid=\"481\"", "tile object 1 has gid 481, which is no tile of the sheet"},
        {"\"tilemap-source\" value=\"ground\"", "\"tilemap-source\" value=\"sky\"",
         "its grids and auto-layers cannot be held: auto-layer \"shade\" reads the grid \"sky\", which is not in the map"},
        {"name=\"tilemap-layer\" value=\"grid\"", "name=\"tilemap-layer\" value=\"plain\"", "several tilesets (2)"},
    };
    ScratchDir dir;
    for (const auto& c : cases) {
        TileMap map;
        std::string error;
        EXPECT_FALSE(read_tiled(replaced(tmx, c.from, c.to), TiledFormat::tmx, dir.path(), map, error)) << c.to;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.to << " gave: " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

}  // namespace
