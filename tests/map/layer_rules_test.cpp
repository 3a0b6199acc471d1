// A map's grid and auto-layers run the rules they name, over the grid they name, and a tile
// with no transparent pixel hides what later rules would lay at its cell.
#include <gtest/gtest.h>

#include <functional>

#include "map/auto_layer_run.h"
#include "map/layer_rules.h"
#include "map/opaque_tiles.h"
#include "map/tile_sheet.h"

namespace {

// A 3 x 1 map: a grid "Ground" of 1 0 1 and an auto-layer "Shade" over it; two rules of
// "Dirt" that both take any filled cell, the first laying tile `first`.
struct Fixture {
    TileMap map;
    RuleLayers rules;
    TileArt art;

    explicit Fixture(int32_t first) {
        map.set_size(1, 3, 1);
        Layer ground;
        ground.kind = LayerKind::IntGrid;
        ground.name = "Ground";
        ground.values = {1, 0, 1};
        Layer shade;
        shade.kind = LayerKind::Auto;
        shade.name = "Shade";
        shade.rules = "Dirt";
        shade.source = "Ground";
        shade.seed = 77;
        map.stack.push_back(ground);
        map.stack.push_back(shade);
        RuleLayer dirt;
        dirt.name = "Dirt";
        AutoRule a;
        a.uid = 1;
        a.pattern = {kPatternAnyValue};
        a.tiles = {{{first, 0, 0}}};
        a.break_on_match = false;
        AutoRule b = a;
        b.uid = 2;
        b.tiles = {{{5, 0, 0}}};
        dirt.groups = {{1, "", true, false, {a, b}}};
        rules = {dirt};
        // Every pixel of the sheet becomes 9, except one pixel at offset 7,7 inside tile 3's
        // rectangle at tile size 16, which becomes 0. That leaves tile 3 the only tile with a
        // transparent pixel.
        art.pixels.assign(art.pixels.size(), 9);
        const SheetRect see_through = tile_source_rect(3, 16);
        art.pixels[size_t(see_through.top + 7) * kSheetWidth + size_t(see_through.left + 7)] = 0;
    }
    bool lay(std::vector<AutoTile>& laid, std::string& error) const {
        // Runs the rules of the top layer, Shade, using the opaque-tile table for tile size 16.
        return laid_by_rules(map, map.stack.size() - 1, rules, opaque_tiles(art, 16), laid, error);
    }
};

TEST(LayerRules, OpaqueTilesAreThoseWithoutTransparentPixels) {
    const Fixture f(0);
    const std::vector<bool> opaque = opaque_tiles(f.art, 16);
    ASSERT_EQ(opaque.size(), size_t(tiles_in_sheet(16)));
    // Only index 3 reads as not opaque.
    for (size_t i = 0; i < opaque.size(); ++i) EXPECT_EQ(opaque[i], i != 3) << i;
    EXPECT_EQ(opaque_tiles(f.art, 24).size(), size_t(tiles_in_sheet(24)));
    // Tile size 0 gives an empty table.
    EXPECT_TRUE(opaque_tiles(f.art, 0).empty());
}

TEST(LayerRules, AnOpaqueTileHidesLaterRulesAtItsCellAndASeeThroughOneDoesNot) {
    for (const int32_t first : {4, 3}) {
        SCOPED_TRACE(first);
        const Fixture f(first);
        std::vector<AutoTile> laid;
        std::string error;
        ASSERT_TRUE(f.lay(laid, error)) << error;
        // The grid 1 0 1 fills only cells 0 and 2. With first 4, an opaque tile, rule b's tile 5
        // is hidden at both cells. With first 3, a see-through tile, both rules lay, and b's tiles
        // are listed first because they go beneath.
        const std::vector<int32_t> expected = first == 3 ? std::vector<int32_t>{5, 5, 3, 3} : std::vector<int32_t>{4, 4};
        std::vector<int32_t> tiles;
        for (const AutoTile& t : laid) tiles.push_back(t.tile);
        EXPECT_EQ(tiles, expected);  // the later rule's first, beneath
        // Cell 2 lies at x = 2 * 16 = 32.
        EXPECT_EQ(laid.back().x, 32);
        EXPECT_EQ(laid.back().cell, 2);
    }
}

TEST(LayerRules, RefusesALayerWhoseRulesOrGridCannotBeFound) {
    struct Case {
        const char* reason;
        std::function<void(Fixture&)> change;
    };
    const Case cases[] = {
        {"layer \"Shade\" takes the rules \"Mud\", which the art lacks", [](Fixture& f) { f.map.stack.back().rules = "Mud"; }},
        {"layer \"Shade\" reads the grid \"Sand\", which the map lacks", [](Fixture& f) { f.map.stack.back().source = "Sand"; }},
        {"layer \"Ground\" holds 2 values for 3 cells", [](Fixture& f) { f.map.stack[1].values.pop_back(); }},
        {"layer \"Shade\"'s rules lay tiles of 8 pixels on cells of 16", [](Fixture& f) { f.rules[0].tile_size = 8; }},
        {"layer \"\" is neither an integer grid nor an auto-layer", [](Fixture& f) { f.map.stack.back() = f.map.stack[0]; }},
    };
    for (const Case& c : cases) {
        Fixture f(4);
        c.change(f);
        // laid starts with one entry, so the test can see that a refusal leaves it untouched.
        std::vector<AutoTile> laid = {AutoTile{}};
        std::string error;
        EXPECT_FALSE(f.lay(laid, error)) << c.reason;
        EXPECT_EQ(error, c.reason);
        EXPECT_EQ(laid.size(), 1u);
    }
    Fixture f(4);
    // An empty rules name succeeds but lays nothing, and laid is emptied.
    f.map.stack.back().rules.clear();
    std::vector<AutoTile> laid = {AutoTile{}};
    std::string error;
    EXPECT_TRUE(f.lay(laid, error));
    EXPECT_TRUE(laid.empty());
}

}  // namespace
