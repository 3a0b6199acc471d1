// tilemap-tool rules: every grid's and auto-layer's tiles laid again by the datafile's rules,
// the map written over itself, to another file or into a folder; a map whose layers cannot all
// be run gets one line for each and nothing written, and the others are still done.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "formats/datafile/reader.h"
#include "formats/datafile/writer.h"
#include "map/layer_rules.h"
#include "map/map_file.h"
#include "map/opaque_tiles.h"
#include "map/rule_text.h"
#include "tests/support/file_bytes.h"
#include "tests/support/tool_run.h"
#include "tests/support/tool_test.h"

namespace {

// A map with a grid taking the cave's rules and an auto-layer over it, their output stale; a
// tile layer and an object layer around them.
TileMap ruled_map(const std::string& grid_rules, const std::string& auto_rules, int tile_size = 16) {
    // 12x9 cells over one tile layer. tile_size sets the cell size, which big.map makes 24 against
    // the rules' 16-pixel tiles.
    TileMap map;
    map.set_size(1, 12, 9);
    map.tile_size = int16_t(tile_size);
    map.tiles[5].index = 7;
    Layer grid;
    grid.kind = LayerKind::IntGrid;
    grid.name = "ground";
    grid.rules = grid_rules;
    grid.seed = 11;
    // Every cell is 2, then 1 on the left column (i % 12 == 0), on the top row (i / 12 == 0) and
    // at every fifth flat index. Cell 40, row 3 column 4, is left empty at 0.
    grid.values.assign(12 * 9, 2);
    for (size_t i = 0; i < grid.values.size(); ++i)
        if (i % 12 == 0 || i / 12 == 0 || i % 5 == 0) grid.values[i] = 1;
    grid.values[40] = 0;
    grid.output = {{3, 4, 9, 0, 1, 99, 0}};  // what no rule lays
    Layer shade;
    shade.kind = LayerKind::Auto;
    shade.name = "shade";
    shade.rules = auto_rules;
    shade.source = "ground";
    shade.seed = -3;
    // The grid goes to the bottom of the stack and shade above the tile layer. So stack[0] is the
    // grid, stack[1] the tile layer, stack[2] shade and stack[3] the objects.
    map.stack.insert(map.stack.begin(), grid);
    map.stack.push_back(shade);
    map.stack.push_back(object_layer("things", {{1, "spawn", "", 20, 20, 0, 0, {}}}));
    return map;
}

class RulesCommand : public ToolTest {
protected:
    void SetUp() override {
        std::ifstream in(std::string(TILEMAP_FIXTURES) + "/../../examples/game/cave.rules");
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        // The ToolTest's default datafile gives the art. cave.rules becomes its rules, and the
        // whole is written out as cave.dat, the datafile the cases pass to --data.
        ASSERT_TRUE(read_tile_art_datafile(data, art, error)) << error;
        ASSERT_TRUE(read_rule_layers_text(text.str(), art.rules, error)) << error;
        const std::vector<uint8_t> bytes = datafile_bytes(art);
        write_file(cave_dat, std::string(bytes.begin(), bytes.end()));
        // good.map's layers both take "cave". missing.map's grid takes "walls", and both.map's
        // layers take "walls" and "wet", neither of which the art has. big.map has 24-pixel cells,
        // and junk.map is not a map at all.
        save("good.map", ruled_map("cave", "cave"));
        save("plain.map", TileMap());
        save("missing.map", ruled_map("walls", "cave"));
        save("both.map", ruled_map("walls", "wet"));
        save("big.map", ruled_map("cave", "cave", 24));
        write_file(dir / "junk.map", "junk\n");
    }
    void save(const std::string& name, const TileMap& map) {
        std::string error;
        ASSERT_TRUE(write_map(map, dir / name, error)) << error;
    }
    // `name`'s map with every grid's and auto-layer's output as the editor's rules lay it.
    TileMap laid_again(const std::string& name) const {
        TileMap map;
        std::string error;
        EXPECT_TRUE(read_map(dir / name, map, error)) << error;
        for (size_t i = 0; i < map.stack.size(); ++i)
            if (map.stack[i].kind == LayerKind::IntGrid || map.stack[i].kind == LayerKind::Auto) {
                EXPECT_TRUE(laid_by_rules(map, i, art.rules, opaque_tiles(art, 16), map.stack[i].output, error)) << error;
            }
        return map;
    }
    TileArt art;
    const std::string cave_dat = dir / "cave.dat";
};

TEST_F(RulesCommand, RunsRefusalsAndBatches) {
    // The help must list the command with both output forms: a file, or a folder ending in a
    // slash.
    EXPECT_NE(run_tool("--help").out.find("rules MAP... --data data.dat [-o OUT | -o FOLDER/]"), std::string::npos);
    const TileMap good = laid_again("good.map");
    // Checks on the expected result itself: the rules really lay tiles, and the two layers' seeds
    // give two layouts of one count.
    ASSERT_GT(good.stack[0].output.size(), 100u);
    ASSERT_EQ(good.stack[0].output.size(), good.stack[2].output.size());
    ASSERT_NE(good.stack[0].output, good.stack[2].output);  // their seeds differ
    const std::string missing = "layer \"ground\" takes the rules \"walls\", which the art lacks";
    // Statuses in the table: 0 when all is done, 1 when a file is refused, and 2 when the command
    // line is wrong, with the usage in the message.
    const struct {
        const char* name;
        std::string args;  // the files named in the scratch folder
        int status;
        std::vector<std::string> lines;  // of stderr, each "tilemap-tool: " and this
        std::vector<std::pair<std::string, std::string>> written;  // output, the map it is laid from
    } cases[] = {
        {"in place", "good.map plain.map --data cave.dat", 0, {}, {{"good.map", "good.map"}, {"plain.map", "plain.map"}}},
        {"to a file", "good.map --data cave.dat -o out.map", 0, {}, {{"out.map", "good.map"}}},
        {"into a folder", "good.map plain.map --data cave.dat -o out/", 0, {},
         {{"out/good.map", "good.map"}, {"out/plain.map", "plain.map"}}},
        {"a refused map among others", "good.map missing.map junk.map plain.map --data cave.dat -o out/", 1,
         {"DIR/missing.map: " + missing, "DIR/junk.map: "},
         {{"out/good.map", "good.map"}, {"out/plain.map", "plain.map"}}},
        {"refused in place", "missing.map --data cave.dat", 1, {"DIR/missing.map: " + missing}, {}},
        {"a line for each layer", "both.map --data cave.dat -o out.map", 1,
         {"DIR/both.map: " + missing, "DIR/both.map: layer \"shade\" takes the rules \"wet\", which the art lacks"}, {}},
        {"rules of another tile size", "big.map --data cave.dat -o out.map", 1,
         {"DIR/big.map: layer \"ground\"'s rules lay tiles of 16 pixels on cells of 24",
          "DIR/big.map: layer \"shade\"'s rules lay tiles of 16 pixels on cells of 24"},
         {}},
        {"a datafile of no rules", "good.map --data DATA -o out.map", 1,
         {"DIR/good.map: layer \"ground\" takes the rules \"cave\", which the art lacks",
          "DIR/good.map: layer \"shade\" takes the rules \"cave\", which the art lacks"},
         {}},
        {"no datafile", "good.map --data none.dat -o out.map", 1, {"DIR/none.dat: not a tile sheet datafile (cannot open"}, {}},
        {"the output is the map", "good.map --data cave.dat -o good.map", 1,
         {"DIR/good.map: is the same file as the input \"DIR/good.map\"; give another output"}, {}},
        {"the datafile in place", "good.map cave.dat --data cave.dat", 1,
         {"DIR/cave.dat: is the same file as the input \"DIR/cave.dat\"; give another output"}, {}},
        {"a map twice in place", "good.map ./good.map --data cave.dat", 1,
         {"DIR/./good.map: is the same file as the map \"DIR/good.map\", which this command also writes; give "
          "another output"},
         {}},
        {"no map", "--data cave.dat", 2, {"give one map file or more (usage: " + std::string()}, {}},
        {"no datafile given", "good.map", 2, {"give the datafile whose rules lay the tiles with --data (usage: "}, {}},
        {"two maps to one file", "good.map plain.map --data cave.dat -o out.map", 2,
         {"give -o FOLDER/ for several maps (usage: "}, {}},
        {"two maps of one name", "good.map out/good.map --data cave.dat -o again/", 2,
         {"two maps named \"good.map\" would write the same file (usage: "}, {}},
    };
    const std::string d = dir.path();
    // DIR stands for the scratch folder, and DATA for the default datafile, which has no rules;
    // every occurrence is replaced.
    auto expand = [&](std::string s) {
        for (size_t at; (at = s.find("DIR")) != std::string::npos;) s.replace(at, 3, d);
        for (size_t at; (at = s.find("DATA")) != std::string::npos;) s.replace(at, 4, data);
        return s;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same state: no out.map, and out/ holding one old good.map, a
        // copy of plain.map. A write into the folder must replace that file.
        std::filesystem::remove_all(dir / "out");
        std::filesystem::remove(dir / "out.map");
        std::filesystem::create_directory(dir / "out");
        std::filesystem::copy_file(dir / "plain.map", dir / "out/good.map");  // the folder's old file
        // Bytes of every input and of the folder's old file, so it can be shown afterwards that
        // nothing left unwritten has changed.
        std::map<std::string, std::string> before;
        for (const std::string name : {"good.map", "plain.map", "missing.map", "both.map", "big.map", "junk.map",
                                       "cave.dat", "out/good.map"})
            before[name] = read_file(dir / name);
        std::string args;
        std::istringstream words(c.args);
        for (std::string w; words >> w;)
            args += " " + (w.rfind("--", 0) == 0 || w == "-o" ? w : q(w == "DATA" ? data : d + "/" + w));
        const ToolRun r = run_tool("rules" + args);
        EXPECT_EQ(r.status, c.status) << r.err;
        std::vector<std::string> lines;
        std::istringstream err(r.err);
        for (std::string line; std::getline(err, line);) lines.push_back(line);
        // Exactly one stderr line per refusal; both.map and big.map give one line for each of
        // their two layers.
        ASSERT_EQ(lines.size(), c.lines.size()) << r.err;
        for (size_t i = 0; i < lines.size(); ++i)
            EXPECT_EQ(lines[i].rfind("tilemap-tool: " + expand(c.lines[i]), 0), 0u) << lines[i];
        // The old good.map is there whether or not it was overwritten. Anything else in the folder
        // must come from this case's written list.
        std::set<std::string> in_folder = {"good.map"};  // nothing else but what is written
        for (const auto& [out, from] : c.written) {
            TileMap got;
            std::string error;
            ASSERT_TRUE(read_map(dir / out, got, error)) << out << ": " << error;
            // good.map's expected map is the one laid once above; others, such as plain.map with
            // no rule layers, are laid afresh.
            EXPECT_TRUE(got == (from == "good.map" ? good : laid_again(from))) << out;
            if (out.rfind("out/", 0) == 0) in_folder.insert(out.substr(4));
            // A written file leaves the snapshot, so in-place runs may change their maps while
            // every other file must keep its bytes.
            before.erase(out);
        }
        for (const auto& [name, bytes] : before) EXPECT_EQ(read_file(dir / name), bytes) << name;
        EXPECT_EQ(names_in(dir / "out"), in_folder);
        // out.map exists only in cases whose first output is out.map; refused runs must not create
        // it.
        EXPECT_EQ(std::filesystem::exists(dir / "out.map"), !c.written.empty() && c.written[0].first == "out.map");
        // Restores the two maps that in-place runs rewrite.
        save("good.map", ruled_map("cave", "cave"));  // as they were, for the next case
        save("plain.map", TileMap());
    }
}

}  // namespace
