// Reading the rules of an LDtk project: what a small project holds, and a table of what
// cannot be held, each refused in one line that names the layer and the rule.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>

#include "formats/ldtk/ldtk_rules.h"

namespace {

using nlohmann::json;

// Ground is an integer grid with its own rules over a tileset of 64x48 pixels cut into 16-pixel
// tiles, which is 4 columns by 3 rows, 12 tiles. Shade is an auto-layer that reads Ground's values
// and uses the older tileIds form. Loose is an auto-layer with no source, and Things is an entity
// layer.
json small_project() {
    return json::parse(R"({"defs": {
      "tilesets": [{"uid": 1, "pxWid": 64, "pxHei": 48, "tileGridSize": 16, "spacing": 0, "padding": 0,
                    "relPath": "tiles.png"}],
      "layers": [
        {"type": "IntGrid", "identifier": "Ground", "uid": 10, "gridSize": 16, "tilesetDefUid": 1,
         "tilePivotX": 0.5, "tilePivotY": 2, "autoSourceLayerDefUid": null,
         "intGridValues": [{"value": 1, "identifier": "rock", "color": "#102030", "groupUid": 1},
                           {"value": 2, "identifier": null, "color": "#000000", "groupUid": 0}],
         "intGridValuesGroups": [{"uid": 1, "identifier": "solid", "color": "#FFFFFF"}],
         "autoRuleGroups": [{"uid": 5, "name": "walls", "active": true, "isOptional": true, "rules": [
           {"uid": 20, "active": true, "size": 3, "pattern": [0, 0, 0, 0, 1, 0, 0, 2000, -1000001],
            "tileRectsIds": [[5, 6, 9, 10], [3]], "tileMode": "Stamp", "chance": 0.5, "breakOnMatch": false,
            "checker": "Vertical", "xModulo": 2, "yModulo": 3, "outOfBoundsValue": 1, "pivotX": 0.5,
            "pivotY": 1, "perlinActive": true, "perlinSeed": 1234, "perlinScale": 0.3, "perlinOctaves": 3,
            "tileRandomXMin": -2, "tileRandomXMax": 3, "alpha": 0.75, "flipX": true}]}]},
        {"type": "AutoLayer", "identifier": "Shade", "uid": 11, "gridSize": 8, "tilesetDefUid": 1,
         "autoSourceLayerDefUid": 10, "intGridValues": [],
         "autoRuleGroups": [{"uid": 6, "name": "", "active": false, "rules": [
           {"uid": 21, "size": 1, "pattern": [1], "tileIds": [7, 11], "tileMode": "Single",
            "outOfBoundsValue": null}]}]},
        {"type": "AutoLayer", "identifier": "Loose", "uid": 13, "gridSize": 8, "tilesetDefUid": 1,
         "autoSourceLayerDefUid": null, "autoRuleGroups": [{"uid": 7, "rules": []}]},
        {"type": "Entities", "identifier": "Things", "uid": 12, "gridSize": 16}
      ]}})");
}

TEST(LdtkRules, ReadsEachGridAndAutoLayerWithItsValuesGroupsAndRules) {
    RuleLayers layers;
    std::string error;
    // The reader takes JSON text, so the document is dumped back to a string.
    ASSERT_TRUE(read_ldtk_rules(small_project().dump(), layers, error)) << error;
    // Three layers come back: Ground, Shade and Loose, but not the Entities layer.
    ASSERT_EQ(layers.size(), 3u);
    const RuleLayer& ground = layers[0];
    EXPECT_EQ(ground.name, "Ground");
    EXPECT_EQ(ground.tile_size, 16);
    EXPECT_EQ(ground.tile_pivot_x, 0.5);
    EXPECT_EQ(ground.tile_pivot_y, 1);  // LDtk holds it to 0..1
    ASSERT_EQ(ground.values.size(), 2u);
    EXPECT_EQ(ground.values[0].name, "rock");
    // The "#102030" string becomes the packed integer 0x102030.
    EXPECT_EQ(ground.values[0].colour, 0x102030u);
    EXPECT_EQ(ground.values[0].group, 1);
    ASSERT_EQ(ground.value_groups.size(), 1u);
    EXPECT_EQ(ground.value_groups[0].name, "solid");
    ASSERT_EQ(ground.groups.size(), 1u);
    // Set by "isOptional": true on the group.
    EXPECT_TRUE(ground.groups[0].optional);
    ASSERT_EQ(ground.groups[0].rules.size(), 1u);
    const AutoRule& r = ground.groups[0].rules[0];
    EXPECT_EQ(r.pattern, (std::vector<int32_t>{0, 0, 0, 0, 1, 0, 0, 2000, -1000001}));
    // A stamp's tiles by their place from its top-left: 4 columns to the tileset.
    ASSERT_EQ(r.tiles.size(), 2u);
    // Each triple is tile id, column and row. With 4 columns, tile 5 is at (1,1) of the tileset, 6
    // at (2,1), 9 at (1,2) and 10 at (2,2), so from the stamp's top-left tile 5 they sit at (0,0),
    // (1,0), (0,1) and (1,1).
    const std::vector<std::vector<int32_t>> places = {{5, 0, 0}, {6, 1, 0}, {9, 0, 1}, {10, 1, 1}};
    for (size_t i = 0; i < places.size(); ++i)
        EXPECT_EQ((std::vector<int32_t>{r.tiles[0][i].tile, r.tiles[0][i].column, r.tiles[0][i].row}), places[i]);
    // A one-tile alternative sits at column 0 of its own stamp.
    EXPECT_EQ(r.tiles[1][0].column, 0);
    EXPECT_EQ(r.mode, RuleTileMode::Stamp);
    EXPECT_EQ(r.checker, RuleChecker::Vertical);
    EXPECT_EQ(r.chance, 0.5);
    EXPECT_FALSE(r.break_on_match);
    EXPECT_TRUE(r.flip_x);
    // The JSON has no flipY, so it reads as false.
    EXPECT_FALSE(r.flip_y);
    EXPECT_EQ(r.out_of_bounds, std::optional<int32_t>(1));
    EXPECT_TRUE(r.perlin);
    EXPECT_EQ(r.perlin_seed, 1234);
    EXPECT_EQ(r.perlin_octaves, 3);
    EXPECT_EQ(r.random_x_min, -2);
    EXPECT_EQ(r.random_x_max, 3);
    EXPECT_EQ(r.alpha, 0.75);
    EXPECT_EQ(r.x_modulo, 2);
    EXPECT_EQ(r.y_modulo, 3);
    // An auto-layer reads its source grid's values; tile ids of old projects are alternatives.
    const RuleLayer& shade = layers[1];
    // Shade's own intGridValues list is empty, yet through autoSourceLayerDefUid 10 it gets
    // Ground's two values.
    ASSERT_EQ(shade.values.size(), ground.values.size());
    for (size_t i = 0; i < shade.values.size(); ++i) {
        EXPECT_EQ(shade.values[i].value, ground.values[i].value);
        EXPECT_EQ(shade.values[i].group, ground.values[i].group);
    }
    ASSERT_EQ(shade.groups.size(), 1u);
    // An inactive group is kept and marked inactive, not dropped.
    EXPECT_FALSE(shade.groups[0].active);
    const AutoRule& old = shade.groups[0].rules[0];
    // A null outOfBoundsValue reads as an empty optional.
    EXPECT_FALSE(old.out_of_bounds);
    ASSERT_EQ(old.tiles.size(), 2u);
    // tileIds [7, 11] give two one-tile alternatives, the second being tile 11.
    EXPECT_EQ(old.tiles[1][0].tile, 11);
    // LDtk runs no rules of an auto-layer without a source.
    EXPECT_EQ(layers[2].name, "Loose");
    // The layer is still listed, but its rule group is not kept.
    EXPECT_TRUE(layers[2].groups.empty());
}

TEST(LdtkRules, RefusesWhatCannotBeHeldInOneLineNamingWhere) {
    // Each case edits a fresh copy of the small project and gives the exact one-line refusal it
    // must produce.
    struct Case {
        const char* reason;
        std::function<void(json&)> change;
    };
    // Reaches rule 20, the only rule of Ground's first group, for the cases that edit a rule.
    const auto rule = [](json& p) -> json& { return p["defs"]["layers"][0]["autoRuleGroups"][0]["rules"][0]; };
    // Messages name the layer by identifier and the rule by uid. Size 4 fails the odd check while
    // 11 fails the range. Erasing one pattern entry leaves 8 entries where a size-3 rule needs 3x3
    // = 9. Tile id 12 is past a tileset whose ids run 0 to 11.
    const Case cases[] = {
        {"not an LDtk project: it has no defs.layers list", [](json& p) { p["defs"].erase("layers"); }},
        {"layer \"Ground\" rule 20: its size 4 is not odd", [&](json& p) { rule(p)["size"] = 4; }},
        {"layer \"Ground\" rule 20: \"size\" is 11, outside 1..9", [&](json& p) { rule(p)["size"] = 11; }},
        {"layer \"Ground\" rule 20: its pattern has 8 entries, not 9", [&](json& p) { rule(p)["pattern"].erase(0); }},
        {"layer \"Ground\" rule 20: a pattern entry is not a value, a group or any value",
         [&](json& p) { rule(p)["pattern"][0] = 2000000; }},
        {"layer \"Ground\" rule 20: tile 12 is past the tileset's 12", [&](json& p) { rule(p)["tileRectsIds"][1][0] = 12; }},
        {"layer \"Ground\" rule 20: a tile alternative is not a list", [&](json& p) { rule(p)["tileRectsIds"][1] = 3; }},
        {"layer \"Ground\" rule 20: \"chance\" is not a number", [&](json& p) { rule(p)["chance"] = "half"; }},
        {"layer \"Ground\" rule 20: \"chance\" is outside its range", [&](json& p) { rule(p)["chance"] = 2; }},
        {"layer \"Ground\" rule 20: \"xModulo\" is 0, outside 1..65536", [&](json& p) { rule(p)["xModulo"] = 0; }},
        {"layer \"Ground\" rule 20: \"checker\" \"Diagonal\" is not one LDtk knows",
         [&](json& p) { rule(p)["checker"] = "Diagonal"; }},
        {"layer \"Ground\" rule 20: a random offset's minimum is above its maximum",
         [&](json& p) { rule(p)["tileRandomXMin"] = 4; }},
        {"layer \"Ground\" rule 20: \"outOfBoundsValue\" is 1000, outside 0..999",
         [&](json& p) { rule(p)["outOfBoundsValue"] = 1000; }},
        {"layer \"Ground\" grid value: \"value\" is 1000, outside 1..999",
         [](json& p) { p["defs"]["layers"][0]["intGridValues"][0]["value"] = 1000; }},
        {"layer \"Ground\" grid value: \"color\" is not a colour #RRGGBB",
         [](json& p) { p["defs"]["layers"][0]["intGridValues"][0]["color"] = "red"; }},
        {"layer \"Ground\": its tileset is not among the project's",
         [](json& p) { p["defs"]["layers"][0]["tilesetDefUid"] = 7; }},
        {"layer \"Ground\": its name is taken by another layer",
         [](json& p) { p["defs"]["layers"][1]["identifier"] = "Ground"; }},
        {"layer \"Shade\": its source is no integer grid layer",
         [](json& p) { p["defs"]["layers"][1]["autoSourceLayerDefUid"] = 13; }},
        {"layer \"Ground\": \"gridSize\" is 0, outside 1..1024", [](json& p) { p["defs"]["layers"][0]["gridSize"] = 0; }},
    };
    for (const Case& c : cases) {
        json p = small_project();
        c.change(p);
        // The layers start non-empty, so the test can see that a refusal leaves the output as it
        // was given.
        RuleLayers layers = {RuleLayer{}};
        std::string error;
        EXPECT_FALSE(read_ldtk_rules(p.dump(), layers, error)) << c.reason;
        // The error is compared whole, so the message must be exactly the reason, with nothing
        // before or after it.
        EXPECT_EQ(error, c.reason);
        EXPECT_EQ(layers.size(), 1u) << "a refused project leaves the layers as they were";
    }
    RuleLayers layers;
    std::string error;
    // Truncated JSON gets the reader's own one-line refusal, checked exactly.
    EXPECT_FALSE(read_ldtk_rules("{\"defs\": ", layers, error));
    EXPECT_EQ(error, "not an LDtk project: not a JSON object");
}

}  // namespace
