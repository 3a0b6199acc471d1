/*
 * Checks that startup, given a datafile written with one rule layer, keeps that layer. It also
 * checks that take_datafile_rules then gives a Document the rules and one opaque-tile set, and
 * lays the rule's tile on a map that is already open.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/startup.h"
#include "edit/document.h"
#include "formats/datafile/reader.h"
#include "formats/datafile/writer.h"
#include "map/opaque_tiles.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/test_display.h"

namespace {

class DatafileRules : public DisplayTest {};

}  // namespace

// The editor takes the datafile's rule layers and the sheet's opaque tiles once, and a map
// already open is laid by them.
TEST_F(DatafileRules, StartupTakesTheRulesAndOpaqueTilesOfTheArtAndLaysTheMap) {
    TileArt art;
    std::string error;
    ASSERT_TRUE(read_tile_art_datafile("data.dat", art, error)) << error;
    RuleLayer walls;
    walls.name = "walls";
    walls.values = {{1, "wall", 0xff0000, 0}};
    AutoRule r;
    r.uid = 4;
    r.pattern = {1};
    r.tiles = {{{33, 0, 0}}};
    // Rule 4 matches value 1 and lays tile 33; "walls" is the name the grid below refers to
    // through its rules field.
    walls.groups = {{1, "", true, false, {r}}};
    art.rules = {walls};
    const ScratchDir dir("datafile-rules");
    const std::vector<uint8_t> bytes = datafile_bytes(art);
    // Written to disk so that startup reads the rules back from a real file.
    std::ofstream(dir / "ruled.dat", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                               std::streamsize(bytes.size()));
    reset_globals();
    EditorOptions options;
    options.data = dir / "ruled.dat";
    options.data_named = true;
    startup(options);

    Document d;
    Layer grid;
    grid.kind = LayerKind::IntGrid;
    grid.name = "ground";
    grid.rules = "walls";
    grid.values.assign(size_t(d.map.width) * size_t(d.map.height), 0);
    // Cell 7 holds value 1, so exactly one tile is expected: 33, at cell 7.
    grid.values[7] = 1;
    d.map.stack.push_back(grid);
    take_datafile_rules(d);
    EXPECT_TRUE(d.rules == art.rules);
    ASSERT_EQ(d.opaque.size(), 1u);
    EXPECT_EQ(d.opaque[0], opaque_tiles(art, 16));
    const std::vector<AutoTile> laid = flat_rule_tiles(d.map.stack.back().chunks);
    ASSERT_EQ(laid.size(), 1u);
    EXPECT_EQ(laid[0].tile, 33);
    EXPECT_EQ(laid[0].cell, 7);
    EXPECT_EQ(d.rules_note, "");
}
