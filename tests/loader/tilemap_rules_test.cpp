// The loader's rules against the editor's: tiles laid over a game's grid are the tiles the
// editor's layer of that grid lays (laid_by_rules), for LDtk's samples and the example's cave;
// grids and auto-layers handed over with their values and laid tiles, and drawn as the
// editor's view draws them; refusals with their reasons.
#include "tests/support/tool_test.h"
#include "tilemap/tilemap_allegro.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "formats/datafile/reader.h"
#include "formats/datafile/writer.h"
#include "formats/ldtk/ldtk_rules.h"
#include "loader/adopted_map.h"
#include "loader/rule_set.h"
#include "map/layer_rules.h"
#include "map/map_file.h"
#include "map/opaque_tiles.h"
#include "map/rule_text.h"
#include "platform/display.h"
#include "render/map_view.h"
#include "tests/support/file_bytes.h"
#include "tests/support/test_display.h"

namespace {

std::string text_of(const std::string& path) {
    // Binary mode keeps every byte as it is, '\r' included.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

const std::string kCaveRules = std::string(TILEMAP_FIXTURES) + "/../../examples/game/cave.rules";

RuleLayers cave_rules() {
    RuleLayers layers;
    std::string error;
    // EXPECT rather than ASSERT, so the function can still return a value.
    EXPECT_TRUE(read_rule_layers_text(text_of(kCaveRules), layers, error)) << error;
    return layers;
}

// The rule sets to judge by: every LDtk sample's, and the example game's cave.
std::vector<std::pair<std::string, RuleLayers>> rule_sets() {
    std::vector<std::pair<std::string, RuleLayers>> sets = {{"cave.rules", cave_rules()}};
    for (const char* name : {"AutoLayers_1_basic.ldtk", "AutoLayers_2_stamps.ldtk", "AutoLayers_4_Assistant.ldtk",
                             "AutoLayers_5_Advanced.ldtk", "Test_file_for_API_showing_all_features.ldtk",
                             "Typical_TopDown_example.ldtk"}) {
        RuleLayers layers;
        std::string error;
        // Each LDtk sample is read by the LDtk rules reader from the ldtk fixture folder and
        // judged beside the cave rules.
        EXPECT_TRUE(read_ldtk_rules(text_of(std::string(TILEMAP_FIXTURES) + "/ldtk/" + name), layers, error)) << error;
        sets.emplace_back(name, std::move(layers));
    }
    return sets;
}

// Converts laid tiles from the C view into AutoTiles, so they compare with the editor's output in
// one ==. The reserved bytes must be zero.
std::vector<AutoTile> model_tiles(const tm_auto_tile* tiles, int count) {
    std::vector<AutoTile> out;
    for (int i = 0; i < count; ++i) {
        const tm_auto_tile& t = tiles[i];
        EXPECT_TRUE(t.reserved[0] == 0 && t.reserved[1] == 0 && t.reserved[2] == 0);
        out.push_back({t.x, t.y, t.index, t.flips, t.alpha, t.rule, t.cell});
    }
    return out;
}

// Frees its rules with tm_free_rules at scope end.
struct Rules {
    tm_rules* rules;
    ~Rules() { tm_free_rules(rules); }
};

struct Laid {
    // Starts zeroed, the state a refused tm_lay_tiles must also leave. tm_free_tiles frees it at
    // scope end.
    tm_tiles tiles{};
    ~Laid() { tm_free_tiles(&tiles); }
};

class TmRules : public ToolTest {
protected:
    void SetUp() override {
        std::string error;
        // Every test of this fixture starts from the default art read out of the default datafile.
        ASSERT_TRUE(read_tile_art_datafile(data, art, error)) << error;
    }
    // A datafile of the default art with `rules`, loaded as a game loads it.
    DATAFILE* datafile_with(const RuleLayers& rules) {
        // A copy of the default art, so `art` keeps no rules for other tests.
        TileArt with = art;
        with.rules = rules;
        const std::vector<uint8_t> bytes = datafile_bytes(with);
        write_file(dir / "ruled.dat", std::string(bytes.begin(), bytes.end()));
        char why[256] = "";
        // This is loaded through tm_load_datafile, the way a game loads it. The caller frees the
        // result with unload_datafile.
        DATAFILE* d = tm_load_datafile((dir / "ruled.dat").c_str(), why, sizeof why);
        EXPECT_NE(d, nullptr) << why;
        return d;
    }
    TileArt art;
};

// A grid of the layer's values (and empty cells) over random sizes, seeds and optional groups:
// what tm_lay_tiles lays is what the editor's grid layer of the same values lays, tile for tile.
TEST_F(TmRules, LaysWhatTheEditorsGridLaysOverTheSameValues) {
    std::mt19937 rng(3);
    for (auto& [name, layers] : rule_sets()) {
        // adopt_rules takes its own copy of the layers, together with the art it lays tiles from.
        const Rules c{adopt_rules(RuleLayers(layers), art)};
        ASSERT_EQ(c.rules->layer_count, int(layers.size())) << name;
        size_t tiles = 0;
        for (const RuleLayer& r : layers) {
            // Value 0 stands for an empty cell. It is drawn together with each of the layer's own
            // values.
            std::vector<uint16_t> palette = {0};
            for (const GridValue& v : r.values) palette.push_back(uint16_t(v.value));
            std::vector<int32_t> optional;
            // The uids of the optional groups. Each round, a random subset of them is switched on.
            for (const AutoRuleGroup& g : r.groups)
                if (g.optional) optional.push_back(g.uid);
            for (int round = 0; round < 6; ++round) {
                std::uniform_int_distribution<int> side(1, 40);
                TileMap map;
                // A single tile layer. The grid is pushed after it, at stack place 1, the place
                // passed to laid_by_rules.
                ASSERT_TRUE(map.set_size(1, side(rng), side(rng)));
                map.tile_size = int16_t(r.tile_size);
                Layer grid;
                grid.kind = LayerKind::IntGrid;
                grid.name = "g";
                grid.rules = r.name;
                grid.seed = int32_t(rng());
                // Patches of one value, as grids are drawn, among single cells.
                grid.values.resize(size_t(map.width) * size_t(map.height));
                std::uniform_int_distribution<size_t> pick(0, palette.size() - 1);
                for (size_t i = 0; i < grid.values.size(); ++i)
                    grid.values[i] = i > 0 && rng() % 3 ? grid.values[i - 1] : palette[pick(rng)];
                for (int32_t uid : optional)
                    if (rng() % 2) grid.optional_groups.push_back(uid);
                map.stack.push_back(grid);
                std::vector<AutoTile> editor;
                std::string error;
                // The editor's output is the reference: the same grid laid by laid_by_rules with
                // this tile size's opaque tiles of the art.
                ASSERT_TRUE(laid_by_rules(map, 1, layers, opaque_tiles(art, r.tile_size), editor, error)) << error;
                Laid game;
                char why[256] = "";
                // tm_lay_tiles returns 1 when it lays and 0 when it refuses, with the reason in
                // `why`.
                ASSERT_EQ(tm_lay_tiles(c.rules, r.name.c_str(), grid.values.data(), map.width, map.height, grid.seed,
                                       grid.optional_groups.data(), int(grid.optional_groups.size()), &game.tiles,
                                       why, sizeof why),
                          1)
                    << why;
                ASSERT_EQ(model_tiles(game.tiles.tiles, game.tiles.count), editor)
                    << name << " layer " << r.name << " round " << round;
                tiles += editor.size();
            }
        }
        // Each rule set must lay some tiles over all its rounds, so the comparison above is not
        // between empty lists.
        EXPECT_GT(tiles, 0u) << name;
    }
}

// The rules of a datafile's object and of a rules file over its sheet are the same rules: the
// same layers, and the same tiles, which outlive them.
TEST_F(TmRules, FromTheDatafileOrFromAFileBesideIt) {
    const RuleLayers layers = cave_rules();
    DATAFILE* ruled = datafile_with(layers);
    // A null reason buffer is allowed when no reason is wanted.
    DATAFILE* plain = tm_load_datafile(data.c_str(), nullptr, 0);
    ASSERT_TRUE(ruled && plain);
    char why[256] = "";
    tm_rules* both[] = {tm_load_rules(ruled, why, sizeof why), tm_load_rules_file(plain, kCaveRules.c_str(), why, sizeof why)};
    ASSERT_TRUE(both[0] && both[1]) << why;
    // Every cell is floor (2), except walls (1) in the first three columns and at every index
    // divisible by 7. Index 31 is column 1, a wall. Index 35 is a wall by the 7 rule. Index 32 is
    // floor.
    std::vector<uint16_t> grid(30 * 20, 2);
    for (size_t i = 0; i < grid.size(); ++i)
        if (i % 30 < 3 || i % 7 == 0) grid[i] = 1;
    std::vector<std::vector<AutoTile>> laid;
    for (tm_rules* r : both) {
        ASSERT_EQ(r->layer_count, 1);
        EXPECT_STREQ(r->layers[0].name, "cave");
        EXPECT_EQ(r->layers[0].tile_size, 16);
        ASSERT_EQ(r->layers[0].value_count, 2);
        EXPECT_EQ(r->layers[0].values[0].value, 1);
        EXPECT_STREQ(r->layers[0].values[0].name, "wall");
        EXPECT_STREQ(r->layers[0].values[1].name, "floor");
        Laid l;
        ASSERT_EQ(tm_lay_tiles(r, "cave", grid.data(), 30, 20, 5, nullptr, 0, &l.tiles, why, sizeof why), 1) << why;
        // The rules are freed here, while `l` still holds the tiles read on the next line.
        tm_free_rules(r);
        laid.push_back(model_tiles(l.tiles.tiles, l.tiles.count));
    }
    EXPECT_EQ(laid[0], laid[1]);
    EXPECT_EQ(laid[0].size(), grid.size());  // the cave's rules give each cell one tile
    unload_datafile(ruled);
    unload_datafile(plain);
}

TEST_F(TmRules, RefusesWithAReasonAndLeavesNothingToFree) {
    DATAFILE* plain = tm_load_datafile(data.c_str(), nullptr, 0);
    ASSERT_NE(plain, nullptr);
    const Rules cave{tm_load_rules_file(plain, kCaveRules.c_str(), nullptr, 0)};
    ASSERT_NE(cave.rules, nullptr);
    // A 4x4 grid of value 1. Index 6 of `high` is row 1, column 2, which is why the reason names
    // the value at 2,1.
    const std::vector<uint16_t> grid(16, 1);
    std::vector<uint16_t> high = grid;
    high[6] = 1000;
    const int32_t group = 1;
    const struct {
        const tm_rules* rules;
        const char* layer;
        const uint16_t* values;
        int width, height;
        const int32_t* groups;
        int group_count;
        // 16777216 cells is 4096x4096, so 4097x4096 is one row too many. A null layer name is
        // reported as the empty name.
        const char* reason;
    } cases[] = {
        {nullptr, "cave", grid.data(), 4, 4, nullptr, 0, "no rules"},
        {cave.rules, "walls", grid.data(), 4, 4, nullptr, 0, "no rule layer \"walls\" in the rules"},
        {cave.rules, nullptr, grid.data(), 4, 4, nullptr, 0, "no rule layer \"\" in the rules"},
        {cave.rules, "cave", grid.data(), 0, 4, nullptr, 0, "a grid of 0x4 cells is outside 1..16777216 cells"},
        {cave.rules, "cave", grid.data(), 4, -1, nullptr, 0, "a grid of 4x-1 cells is outside 1..16777216 cells"},
        {cave.rules, "cave", grid.data(), 4097, 4096, nullptr, 0, "a grid of 4097x4096 cells is outside 1..16777216 cells"},
        {cave.rules, "cave", nullptr, 4, 4, nullptr, 0, "no values for the grid"},
        {cave.rules, "cave", high.data(), 4, 4, nullptr, 0, "the value at 2,1 is 1000, past 999"},
        {cave.rules, "cave", grid.data(), 4, 4, nullptr, 1, "no optional groups for a count of 1"},
        {cave.rules, "cave", grid.data(), 4, 4, &group, -1, "no optional groups for a count of -1"},
    };
    for (const auto& c : cases) {
        Laid l;
        // The count is set beforehand, so a refusal must reset it to 0, not just leave the struct
        // alone.
        l.tiles.count = 7;
        char why[256];
        std::memset(why, 'x', sizeof why);
        EXPECT_EQ(tm_lay_tiles(c.rules, c.layer, c.values, c.width, c.height, 0, c.groups, c.group_count, &l.tiles,
                               why, sizeof why),
                  0);
        EXPECT_STREQ(why, c.reason);
        // A refused call leaves nothing to free: no count, no tiles and no owner.
        EXPECT_TRUE(l.tiles.count == 0 && !l.tiles.tiles && !l.tiles.owner) << c.reason;
    }
    char why[256] = "";
    // Without a place to put the tiles, the call is refused before anything is laid.
    EXPECT_EQ(tm_lay_tiles(cave.rules, "cave", grid.data(), 4, 4, 0, nullptr, 0, nullptr, why, sizeof why), 0);
    EXPECT_STREQ(why, "no place for the tiles");

    // The rules: none in the datafile, none that tm_load_datafile passes, a file that cannot be
    // read or is refused as `tilemap-tool sheet` refuses it.
    write_file(dir / "bad.rules", "tilemap-rules 1\nlayer \"cave\" 16\n  value 1000 \"x\" #000000\nend\n");
    RuleLayers unused;
    std::string bad_reason;
    ASSERT_FALSE(read_rule_layers_text(text_of(dir / "bad.rules"), unused, bad_reason));
    const struct {
        // Captureless lambdas convert to this function pointer. The tm_load_rules entries ignore
        // the path so both loaders fit one table.
        tm_rules* (*load)(const DATAFILE*, const std::string&, char*, size_t);
        const DATAFILE* data;
        std::string path, reason;
    } loads[] = {
        {[](const DATAFILE* d, const std::string&, char* w, size_t n) { return tm_load_rules(d, w, n); }, plain, "",
         "the datafile holds no rules"},
        {[](const DATAFILE* d, const std::string&, char* w, size_t n) { return tm_load_rules(d, w, n); }, nullptr, "",
         "not an editor's datafile (load it with tm_load_datafile)"},
        {[](const DATAFILE* d, const std::string& p, char* w, size_t n) { return tm_load_rules_file(d, p.c_str(), w, n); },
         plain, dir / "missing.rules", "No such file or directory"},
        {[](const DATAFILE* d, const std::string& p, char* w, size_t n) { return tm_load_rules_file(d, p.c_str(), w, n); },
         plain, dir.path(), "not a regular file"},
        {[](const DATAFILE* d, const std::string& p, char* w, size_t n) { return tm_load_rules_file(d, p.c_str(), w, n); },
         plain, dir / "bad.rules", bad_reason},
        {[](const DATAFILE* d, const std::string& p, char* w, size_t n) { return tm_load_rules_file(d, p.c_str(), w, n); },
         nullptr, kCaveRules, "not an editor's datafile (load it with tm_load_datafile)"},
    };
    for (const auto& l : loads) {
        char reason[256];
        std::memset(reason, 'x', sizeof reason);
        EXPECT_EQ(l.load(l.data, l.path, reason, sizeof reason), nullptr) << l.reason;
        EXPECT_EQ(std::string(reason), l.reason);
        // A 6-byte buffer holds the first 5 characters of the reason and a terminator.
        char small[6];
        EXPECT_EQ(l.load(l.data, l.path, small, sizeof small), nullptr);
        EXPECT_EQ(std::string(small), l.reason.substr(0, 5));
    }
    // Freeing null rules or null tiles does nothing.
    tm_free_rules(nullptr);
    tm_free_tiles(nullptr);
    unload_datafile(plain);
}

// A map of tile layers, grids and auto-layers whose laid tiles land on and off the cells' grid,
// mirrored and faded: random, as the file holds them.
TileMap ruled_model(std::mt19937& rng, int width, int height) {
    TileMap map;
    EXPECT_TRUE(map.set_size(2, width, height));
    // About one cell in three holds an index below 480. The rest are empty.
    for (Tile& t : map.tiles) t.index = int16_t(rng() % 3 ? -1 : rng() % 480);
    // Laid tiles may land up to 20 pixels outside the map on any side. Their index may pass 480.
    std::uniform_int_distribution<int> px(-20, width * 16 + 20), index(0, 500), flips(0, 3);
    const float alphas[] = {1, 1, 0.5f, 0.25f, 0.8f, 0, 0.0625f};
    auto laid = [&] {
        std::vector<AutoTile> out(rng() % 60);
        for (AutoTile& t : out)
            t = {px(rng), px(rng), index(rng), uint8_t(flips(rng) * 2), alphas[rng() % 7], int32_t(rng() % 9),
                 int32_t(rng() % uint32_t(width * height))};
        return out;
    };
    for (int g = 0; g < 2; ++g) {
        Layer grid;
        grid.kind = LayerKind::IntGrid;
        grid.name = "grid " + std::to_string(g);
        grid.rules = "r" + std::to_string(g);
        grid.seed = int32_t(rng());
        grid.visible = rng() % 4 != 0;
        grid.values.resize(size_t(width) * size_t(height));
        for (uint16_t& v : grid.values) v = uint16_t(rng() % 4);
        // Only the second grid turns optional groups on.
        if (g) grid.optional_groups = {3, 9};
        grid.output = laid();
        // The grids go in at random places among the two tile layers. The auto layer, fed from
        // "grid 0", always comes last.
        map.stack.insert(map.stack.begin() + long(rng() % (map.stack.size() + 1)), grid);
    }
    Layer autos;
    autos.kind = LayerKind::Auto;
    autos.name = "shade";
    autos.rules = "r1";
    autos.source = "grid 0";
    autos.seed = -4;
    autos.output = laid();
    map.stack.push_back(autos);
    return map;
}

void expect_rule_layers_of(const TileMap& model, const tm_map* view) {
    ASSERT_EQ(view->layer_count, int(model.stack.size()));
    for (int i = 0; i < view->layer_count; ++i) {
        const Layer& want = model.stack[size_t(i)];
        const tm_layer& got = view->layers[i];
        if (want.kind == LayerKind::Tiles) {
            EXPECT_EQ(got.kind, TM_TILE_LAYER);
            // Tile layers carry no values or laid tiles, and their rules and source are empty
            // strings, not null.
            EXPECT_TRUE(!got.values && !got.tiles && got.tile_count == 0 && !*got.rules && !*got.source);
            continue;
        }
        EXPECT_EQ(got.kind, want.kind == LayerKind::IntGrid ? TM_GRID_LAYER : TM_AUTO_LAYER) << i;
        EXPECT_STREQ(got.name, want.name.c_str());
        EXPECT_EQ(got.visible, want.visible ? 1 : 0);
        EXPECT_EQ(got.cells, nullptr);
        EXPECT_EQ(tm_cell_at(view, i, 0, 0), nullptr);
        EXPECT_STREQ(got.rules, want.rules.c_str());
        EXPECT_STREQ(got.source, want.source.c_str());
        EXPECT_EQ(got.seed, want.seed);
        EXPECT_EQ(std::vector<int32_t>(got.optional_groups, got.optional_groups + got.optional_group_count),
                  want.optional_groups);
        if (want.kind == LayerKind::IntGrid)
            EXPECT_EQ(std::vector<uint16_t>(got.values, got.values + want.values.size()), want.values);
        else
            EXPECT_EQ(got.values, nullptr);
        EXPECT_EQ(model_tiles(got.tiles, got.tile_count), want.output) << i;
    }
}

// In memory, the values and laid tiles are the model's own memory; through the file, what the
// editor's reader gives.
TEST_F(TmRules, GridsAndAutoLayersAreHandedOverWithTheirValuesAndTiles) {
    std::mt19937 rng(8);
    for (int round = 0; round < 10; ++round) {
        const TileMap model = ruled_model(rng, 1 + int(rng() % 30), 1 + int(rng() % 30));
        TileMap taken = model;
        std::vector<const void*> memory;
        // Addresses are taken before the move. adopt_map must keep this same memory rather than
        // copy it.
        for (const Layer& l : taken.stack)
            memory.push_back(l.kind == LayerKind::IntGrid ? static_cast<const void*>(l.values.data())
                                                          : static_cast<const void*>(l.output.data()));
        tm_map* view = adopt_map(std::move(taken));
        expect_rule_layers_of(model, view);
        for (size_t i = 0; i < model.stack.size(); ++i) {
            if (model.stack[i].kind == LayerKind::IntGrid) {
                EXPECT_EQ(static_cast<const void*>(view->layers[i].values), memory[i]);
            } else if (model.stack[i].kind == LayerKind::Auto && !model.stack[i].output.empty()) {
                EXPECT_EQ(static_cast<const void*>(view->layers[i].tiles), memory[i]);
            }
        }
        tm_free(view);

        std::string error;
        // Through the file, the reference is what read_map gives back, not the model.
        ASSERT_TRUE(write_map(model, dir / "ruled.map", error)) << error;
        TileMap editor;
        ASSERT_TRUE(read_map(dir / "ruled.map", editor, error)) << error;
        char why[256] = "";
        tm_map* loaded = tm_load((dir / "ruled.map").c_str(), why, sizeof why);
        ASSERT_NE(loaded, nullptr) << why;
        expect_rule_layers_of(editor, loaded);
        tm_free(loaded);
    }
}

class TmRulesView : public DisplayTest {};

// tm_draw and tm_draw_layer against the editor's view (its grids' values not shown): laid tiles
// at their own places, mirrored, and faded through the same dither; tm_draw_tiles the same.
TEST_F(TmRulesView, DrawsTheLaidTilesAsTheEditorsView) {
    BITMAP* ours = create_bitmap_ex(8, 320, 240);
    BITMAP* theirs = create_bitmap_ex(8, 320, 240);
    // Returns where the first differing pixel lies, row by row, or "" when the two bitmaps match.
    const auto same = [&] {
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x)
                if (getpixel(ours, x, y) != getpixel(theirs, x, y))
                    return "at " + std::to_string(x) + "," + std::to_string(y);
        return std::string();
    };
    std::mt19937 rng(12);
    for (int round = 0; round < 12; ++round) {
        const TileMap map = ruled_model(rng, 25, 18);
        // The view adopts a copy, so `map` stays whole for draw_layers.
        tm_map* view = adopt_map(TileMap(map));
        // Scrolls run from -40 to 119 across and -40 to 79 down, so the map may start off screen
        // on either side.
        const int sx = int(rng() % 160) - 40, sy = int(rng() % 120) - 40;
        clear_to_color(ours, 253);
        clear_to_color(theirs, 253);
        tm_draw(ours, view, tile_sheet(), sx, sy);
        draw_layers(theirs, map, tile_sheet(), sx, sy);
        ASSERT_EQ(same(), "") << "round " << round;
        for (int i = 0; i < view->layer_count; ++i) {
            // Only grids and auto layers are drawn alone here.
            if (view->layers[i].kind == TM_TILE_LAYER) continue;
            TileMap alone = map;
            // Only entry i is shown, so draw_layers draws just that entry, even one that was
            // hidden, the way tm_draw_layer draws it.
            for (size_t k = 0; k < alone.stack.size(); ++k) alone.stack[k].visible = int(k) == i;
            clear_to_color(ours, 253);
            clear_to_color(theirs, 253);
            tm_draw_layer(ours, view, tile_sheet(), sx, sy, i);
            draw_layers(theirs, alone, tile_sheet(), sx, sy);
            ASSERT_EQ(same(), "") << "round " << round << " layer " << i;
            clear_to_color(ours, 253);
            // Only `ours` is cleared. `theirs` still holds the layer drawn alone, so tm_draw_tiles
            // given just this layer's tiles must match it.
            tm_draw_tiles(ours, view->layers[i].tiles, view->layers[i].tile_count, tile_sheet(), sx, sy);
            ASSERT_EQ(same(), "") << "round " << round << " layer " << i << " by tm_draw_tiles";
        }
        tm_free(view);
    }
    destroy_bitmap(ours);
    destroy_bitmap(theirs);
}

}  // namespace
