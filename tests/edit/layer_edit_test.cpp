// The stack's edits: where a new layer goes and what it is named, what is refused and why,
// which cells move with a layer, and that each is one small step naming its layer.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "edit/document.h"
#include "edit/layer_edit.h"
#include "edit/map_edit.h"
#include "tests/support/object_maps.h"
#include "tests/support/same_map.h"

namespace {

// Six by four gives 24 cells per tile layer, so a cell index of 100 * (k + 1) plus its place (0 to
// 23) never reaches the next layer's hundred and always tells which slab a cell came from.
constexpr int kW = 6, kH = 4;

// A 6x4 map whose cells name their tile layer: every cell of tile layer k holds 100 * (k + 1)
// plus its place in the layer, and flips of the layer's number. The stack is laid out from
// `kinds`, 'T' a tile layer and 'O' an object layer holding one object.
TileMap stacked(const std::string& kinds) {
    TileMap m;
    int tiles = 0;
    // Only tile layers own cells, so only they are counted to size the cell array.
    for (char c : kinds) tiles += c == 'T';
    m.set_size(tiles, kW, kH);
    // The stack is emptied and rebuilt from `kinds`, so what set_size left in it plays no part;
    // object layers add no cells.
    m.stack.clear();
    // Ids rise across object layers, so each object in the map has its own id.
    int32_t id = 1;
    for (char c : kinds) {
        if (c == 'T')
            m.stack.emplace_back();
        else
            m.stack.push_back(object_layer("things", {test_object(id++, 8, 8, 0, 0)}));
    }
    // `e` runs over the packed slabs one after another, so e / 24 is the tile layer number: e = 30
    // gives k = 1, index 200 + 6 = 206, and flips 1.
    for (size_t e = 0; e < m.tiles.size(); ++e) {
        const size_t k = e / (kW * kH);
        m.tiles[e].index = int16_t(100 * (k + 1) + e % (kW * kH));
        m.tiles[e].flips = uint8_t(k & kFlipBits);
    }
    return m;
}

std::string kinds_of(const TileMap& m) {
    std::string out;
    // Any kind other than Tiles shows as 'O'.
    for (const Layer& l : m.stack) out += l.kind == LayerKind::Tiles ? 'T' : 'O';
    return out;
}

// The first cell of each tile layer, bottom to top: which slab each holds.
std::vector<int16_t> slab_marks(const TileMap& m) {
    std::vector<int16_t> out;
    // Cell (0, 0) of tile layer k holds its original layer's mark (100, 200, ...), so the vector
    // shows which slab now sits at each tile number; an empty new layer reads -1, as the cases
    // expect.
    for (int k = 0; k < m.layers; ++k) out.push_back(m.cell(k, 0, 0).index);
    return out;
}

// The step undone next names these layers; undo gives back `before` and redo `after`.
void expect_one_step(Document& d, const TileMap& before, std::vector<uint32_t> layers) {
    // Copied before undoing, so redo has something to be compared with.
    const TileMap after = d.map;
    // Exactly one step: the edit must not split into several or merge with another.
    ASSERT_EQ(d.history.size(), 1u);
    ASSERT_NE(d.history.undo_step(), nullptr);
    EXPECT_EQ(d.history.undo_step()->layers, layers);
    ASSERT_TRUE(undo_edit(d));
    EXPECT_TRUE(same_map(d.map, before));
    ASSERT_TRUE(redo_edit(d));
    EXPECT_TRUE(same_map(d.map, after));
}

}  // namespace

// A new tile layer's slab goes at the tile number its place gives. For "above an object layer",
// place 2 in TOT makes TOTT, and the new slab lands between 100 and 200. A new name counts the
// layers of its kind: with "things" already there, the next object layer is "Object Layer 2".
TEST(LayerEdit, ANewLayerGoesWhereAskedEmptyAndNamedAsTiledNamesIt) {
    const struct {
        const char* name;
        std::string stack;
        LayerKind kind;
        size_t place;
        std::string kinds;             // afterwards
        std::vector<int16_t> slabs;    // afterwards; -1 the new one
        std::string new_name;
    } cases[] = {
        {"on top", "TT", LayerKind::Tiles, 2, "TTT", {100, 200, -1}, "Tile Layer 3"},
        {"at the bottom", "TT", LayerKind::Tiles, 0, "TTT", {-1, 100, 200}, "Tile Layer 3"},
        {"between tile layers", "TOT", LayerKind::Tiles, 1, "TTOT", {100, -1, 200}, "Tile Layer 3"},
        {"above an object layer", "TOT", LayerKind::Tiles, 2, "TOTT", {100, -1, 200}, "Tile Layer 3"},
        {"an object layer", "TT", LayerKind::Objects, 1, "TOT", {100, 200}, "Object Layer 1"},
        {"a second object layer", "TOT", LayerKind::Objects, 3, "TOTO", {100, 200}, "Object Layer 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Document d;
        d.map = stacked(c.stack);
        const TileMap before = d.map;
        // An empty string means the edit was accepted.
        ASSERT_EQ(add_layer(d, c.kind, c.place), "");
        EXPECT_EQ(kinds_of(d.map), c.kinds);
        EXPECT_EQ(slab_marks(d.map), c.slabs);
        const Layer& added = d.map.stack[c.place];
        EXPECT_EQ(added.name, c.new_name);
        EXPECT_TRUE(added.visible);
        EXPECT_TRUE(added.objects.empty());
        if (c.kind == LayerKind::Tiles) {
            // Converts the stack place into the tile layer number that cell() takes. For example,
            // place 1 in TTOT is tile layer 1.
            const int k = d.map.tile_layer_number(c.place);
            for (int x = 0; x < kW; ++x)
                for (int y = 0; y < kH; ++y) ASSERT_EQ(d.map.cell(k, x, y), Tile());
        }
        expect_one_step(d, before, {uint32_t(c.place)});
    }
}

// Numbering starts at one more than the layers of the kind and climbs past names already taken.
// For example, with 3 and 4 taken it gives 5. Tile names never block object names.
TEST(LayerEdit, NewNamesSkipThoseTaken) {
    const struct {
        std::vector<std::string> names;  // of the tile layers of a "TT" map
        LayerKind kind;
        std::string want;
    } cases[] = {
        {{"", ""}, LayerKind::Tiles, "Tile Layer 3"},
        {{"Tile Layer 3", ""}, LayerKind::Tiles, "Tile Layer 4"},
        {{"Tile Layer 4", "Tile Layer 3"}, LayerKind::Tiles, "Tile Layer 5"},
        {{"Tile Layer 1", "Tile Layer 2"}, LayerKind::Tiles, "Tile Layer 3"},
        {{"Object Layer 1", ""}, LayerKind::Objects, "Object Layer 2"},
        {{"Tile Layer 3", ""}, LayerKind::Objects, "Object Layer 1"},
    };
    for (const auto& c : cases) {
        TileMap m = stacked("TT");
        // In "TT" both stack entries are tile layers, so the two names go to the two slabs.
        m.stack[0].name = c.names[0];
        m.stack[1].name = c.names[1];
        EXPECT_EQ(new_layer_name(m, c.kind), c.want) << c.names[0] << ", " << c.names[1];
    }
}

// Each refused edit returns its reason, leaves the map as it was, and records no step. An add may
// go anywhere from 0 to the stack's size, but a remove must name an existing layer.
TEST(LayerEdit, RefusalsSayWhyAndChangeNothing) {
    const struct {
        const char* name;
        TileMap map;
        std::function<std::string(Document&)> edit;
        std::string why;
    } cases[] = {
        {"the last tile layer", stacked("OTO"), [](Document& d) { return remove_layer(d, 1); },
         "a map keeps at least one tile layer"},
        {"a place past the stack", stacked("TT"), [](Document& d) { return add_layer(d, LayerKind::Tiles, 3); },
         "a layer goes at a place from 0 to 2, not 3"},
        {"removing no layer", stacked("TT"), [](Document& d) { return remove_layer(d, 2); },
         "there is no layer 2 in a stack of 2"},
        {"the top layer up", stacked("TOT"), [](Document& d) { return move_layer(d, 2, 1); },
         "the layer is at the top already"},
        {"the bottom layer down", stacked("TOT"), [](Document& d) { return move_layer(d, 0, -1); },
         "the layer is at the bottom already"},
        {"a move by two", stacked("TOT"), [](Document& d) { return move_layer(d, 0, 2); },
         "a layer moves one place up or down"},
        {"a name with a line end", stacked("TT"), [](Document& d) { return rename_layer(d, 0, "a\nb"); },
         "a layer name holds a control character"},
        {"a name past the limit", stacked("TT"),
         [](Document& d) { return rename_layer(d, 1, std::string(kMaxNameBytes + 1, 'n')); },
         "a layer name of 256 bytes is over the limit of 255"},
        {"hiding no layer", stacked("TT"), [](Document& d) { return show_layer(d, 5, false); },
         "there is no layer 5 in a stack of 2"},
    };
    // Each case starts from a fresh document, so one refusal cannot disturb the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Document d;
        d.map = c.map;
        EXPECT_EQ(c.edit(d), c.why);
        EXPECT_TRUE(same_map(d.map, c.map));
        EXPECT_EQ(d.history.size(), 0u);
    }
}

// The map file's limits; an object layer is no tile layer, so it may still go on.
TEST(LayerEdit, TileLayersStopAtTheMapsLimits) {
    const struct {
        int layers, width, height;
        std::string why;
    } cases[] = {
        {INT16_MAX, 1, 1, "a map holds at most 32767 tile layers"},
        {1, 4096, 4096, "another layer of 4096x4096 cells would take the map past its limit of 16777216 cells"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Document d;
        ASSERT_TRUE(d.map.set_size(c.layers, c.width, c.height));
        EXPECT_EQ(add_layer(d, LayerKind::Tiles, 0), c.why);
        // After a refusal the cell array, layer count and stack must be untouched, and no step may
        // be recorded.
        EXPECT_EQ(d.map.layers, c.layers);
        EXPECT_EQ(d.map.tiles.size(), size_t(c.layers) * size_t(c.width) * size_t(c.height));
        EXPECT_EQ(d.map.stack.size(), size_t(c.layers));
        EXPECT_EQ(d.history.size(), 0u);
        // An object layer adds no cells, so it is accepted at either limit.
        EXPECT_EQ(add_layer(d, LayerKind::Objects, 0), "");
        EXPECT_EQ(d.map.stack.size(), size_t(c.layers) + 1);
    }
}

// A tile layer that passes another tile layer takes its cells along; past an object layer it
// keeps its number, so no cell moves.
TEST(LayerEdit, MovesCarryCellsOnlyPastTileLayers) {
    // The moves run one after another on the same document. From TOT, moving 0 up gives OTT with
    // the slabs unchanged, because a tile layer passed only an object layer. Then 1 up swaps the
    // two tile layers (slabs 200, 100). The step names both places, lower first.
    Document d;
    d.map = stacked("TOT");
    const struct {
        size_t place;
        int by;
        std::string kinds;
        std::vector<int16_t> slabs;
        std::vector<uint32_t> named;
    } moves[] = {
        {0, 1, "OTT", {100, 200}, {0, 1}},
        {1, 1, "OTT", {200, 100}, {1, 2}},
        {0, 1, "TOT", {200, 100}, {0, 1}},
        {2, -1, "TTO", {200, 100}, {1, 2}},
        {1, -1, "TTO", {100, 200}, {0, 1}},
    };
    for (const auto& m : moves) {
        const TileMap before = d.map;
        ASSERT_EQ(move_layer(d, m.place, m.by), "");
        EXPECT_EQ(kinds_of(d.map), m.kinds);
        EXPECT_EQ(slab_marks(d.map), m.slabs);
        // The slab from layer 1 was built with flips 1 and slab 100 with flips 0, so the flips
        // must travel with their slab.
        EXPECT_EQ(d.map.cell(0, 3, 2).flips, m.slabs[0] == 100 ? 0 : 1) << "flips go with their cells";
        EXPECT_EQ(d.history.undo_step()->layers, m.named);
        const TileMap after = d.map;
        ASSERT_TRUE(undo_edit(d));
        EXPECT_TRUE(same_map(d.map, before));
        ASSERT_TRUE(redo_edit(d));
        EXPECT_TRUE(same_map(d.map, after));
    }
}

// Removing a tile layer drops its slab, and the ones above shift down: TTTO without place 1 keeps
// 100 and 300.
TEST(LayerEdit, RemovedLayersComeBackWithTheirCellsAndObjects) {
    const struct {
        std::string stack;
        size_t place;
        std::string kinds;
        std::vector<int16_t> slabs;
    } cases[] = {
        {"TOT", 0, "OT", {200}},
        {"TOT", 2, "TO", {100}},
        {"TOT", 1, "TT", {100, 200}},
        {"TTTO", 1, "TTO", {100, 300}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stack + " without " + std::to_string(c.place));
        Document d;
        d.map = stacked(c.stack);
        // A name and hidden state that differ from the defaults, so undo must bring them back too.
        d.map.stack[c.place].name = "walls";
        d.map.stack[c.place].visible = false;
        const TileMap before = d.map;
        ASSERT_EQ(remove_layer(d, c.place), "");
        EXPECT_EQ(kinds_of(d.map), c.kinds);
        EXPECT_EQ(slab_marks(d.map), c.slabs);
        // The cell array shrinks by exactly one slab for a tile layer and not at all for an object
        // layer.
        EXPECT_EQ(d.map.tiles.size(), size_t(d.map.layers) * kW * kH);
        expect_one_step(d, before, {uint32_t(c.place)});
    }
}

TEST(LayerEdit, RenamingAndHidingAreStepsOfTheirLayerAndSameValuesNone) {
    Document d;
    d.map = stacked("TOT");
    const TileMap start = d.map;
    // Layer 1 of "TOT" is already "things", and layer 2 is already shown, so neither edit may
    // record a step.
    EXPECT_EQ(rename_layer(d, 1, "things"), "");  // the name it has
    EXPECT_EQ(show_layer(d, 2, true), "");
    EXPECT_EQ(d.history.size(), 0u);
    ASSERT_EQ(rename_layer(d, 1, "walls"), "");
    EXPECT_EQ(d.map.stack[1].name, "walls");
    expect_one_step(d, start, {1});
    const TileMap named = d.map;
    // Cleared so that expect_one_step sees only the hide step.
    d.history = History();
    ASSERT_EQ(show_layer(d, 1, false), "");
    EXPECT_FALSE(d.map.stack[1].visible);
    // Hiding must not disturb the name set by the earlier step.
    EXPECT_EQ(d.map.stack[1].name, "walls");
    expect_one_step(d, named, {1});
}

// Names and visibility cost no cells or objects, nor does an object layer's move, however many
// objects it holds; a tile layer's add or remove keeps one layer's cells at most.
TEST(LayerEdit, StepsKeepOnlyWhatTheyChange) {
    Document d;
    // Two 256x256 tile layers give slabs big enough that a step storing one would exceed the
    // budgets; 4000 objects do the same for object layers.
    d.map.set_size(2, 256, 256);
    Layer crowd = object_layer("crowd");
    for (int32_t id = 1; id <= 4000; ++id) crowd.objects.push_back(test_object(id, id, id, 0, 0));
    d.map.stack.insert(d.map.stack.begin() + 1, crowd);
    // One tile layer's cells, the most an add or remove may keep; the other steps get 1024 bytes,
    // so they may hold neither a slab nor the objects.
    const size_t slab_bytes = 256 * 256 * sizeof(Tile);
    const struct {
        const char* name;
        std::function<std::string(Document&)> edit;
        size_t most;
    } cases[] = {
        {"rename", [](Document& d) { return rename_layer(d, 1, "people"); }, 1024},
        {"hide", [](Document& d) { return show_layer(d, 0, false); }, 1024},
        {"an object layer up", [](Document& d) { return move_layer(d, 1, 1); }, 1024},
        {"two tile layers swapped", [](Document& d) { return move_layer(d, 1, -1); }, 1024},
        {"a tile layer added", [](Document& d) { return add_layer(d, LayerKind::Tiles, 3); }, slab_bytes + 1024},
        {"a tile layer removed", [](Document& d) { return remove_layer(d, 0); }, slab_bytes + 1024},
    };
    // The cases run in order on one document: after "an object layer up" the stack is TTO, so
    // moving place 1 down swaps two tile layers.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared each time, so bytes() measures this step alone.
        d.history = History();
        ASSERT_EQ(c.edit(d), "");
        EXPECT_LE(d.history.bytes(), c.most);
        ASSERT_TRUE(undo_edit(d));
        // Checked again after undo, since the step then holds what redo needs.
        EXPECT_LE(d.history.bytes(), c.most);
        ASSERT_TRUE(redo_edit(d));
    }
}

// Whoever indexes the objects looks again after every change of the stack.
TEST(LayerEdit, EveryStackEditCountsAsAChangeOfObjects) {
    Document d;
    d.map = stacked("TOT");
    // Each stack edit, including a hide or a rename, must raise the count strictly.
    uint64_t seen = d.object_changes;
    const std::function<std::string(Document&)> edits[] = {
        [](Document& d) { return add_layer(d, LayerKind::Objects, 0); },
        [](Document& d) { return move_layer(d, 0, 1); },
        [](Document& d) { return remove_layer(d, 2); },
        [](Document& d) { return show_layer(d, 1, false); },
        [](Document& d) { return rename_layer(d, 1, "x"); },
    };
    for (const auto& edit : edits) {
        ASSERT_EQ(edit(d), "");
        EXPECT_GT(d.object_changes, seen);
        seen = d.object_changes;
    }
}

// A cell step names the tile layer it painted by its place in the stack, so that the layer's
// name can be shown with it.
TEST(LayerEdit, CellStepsNameTheirLayers) {
    // In TOTT, tile layers 0, 1 and 2 sit at places 0, 2 and 3. So painting tile layer 2 names
    // place 3, and solid or clear names 0, 2 and 3 but never the object layer. Placing into object
    // layer 0 names place 1, and the map's properties name no layer.
    Document d;
    d.map = stacked("TOTT");
    d.map.stack[3].name = "walls";
    const struct {
        const char* name;
        std::function<void(Document&)> edit;
        std::vector<uint32_t> layers;
    } cases[] = {
        {"paint", [](Document& d) { paint_cell(d, 2, 1, 1, 7), end_stroke(d); }, {3}},
        {"a tile with flips", [](Document& d) { put_tile(d, 0, 1, 1, Tile{7, {}, kFlipDiagonal}), end_stroke(d); }, {0}},
        {"fill", [](Document& d) { fill_rect(d, {0, 0, 2, 2}, 1, 9); }, {2}},
        {"solid on every layer", [](Document& d) { set_solid(d, 2, 2, true), end_stroke(d); }, {0, 2, 3}},
        {"paste from one layer onto another", [](Document& d) { paste_rect(d, {0, 0, 1, 1}, 3, 2, false, 0, 2); }, {3}},
        {"clear", [](Document& d) { clear_map(d); }, {0, 2, 3}},
        {"an object placed", [](Document& d) { place_object(d, test_object(0, 1, 1, 0, 0), 0); }, {1}},
        {"the map's properties", [](Document& d) { set_map_properties(d, {{"a", PropertyType::Int, "1"}}); }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TileMap before = d.map;
        d.history = History();
        c.edit(d);
        expect_one_step(d, before, c.layers);
        // The map and the history are reset, so each case starts from the same map with an empty
        // history.
        d.map = before;
    }
    d.history = History();
    paint_cell(d, 2, 0, 0, 5);
    end_stroke(d);
    // The first named place leads back to the layer's name.
    EXPECT_EQ(d.map.stack[d.history.undo_step()->layers.at(0)].name, "walls");
}

// Into the object layer chosen, or as before when none was: the first, or a new "objects".
TEST(LayerEdit, ObjectsGoIntoTheObjectLayerChosen) {
    // `chosen` counts object layers only. In TOTO, 1 means place 3, while -1 and the out-of-range
    // 2 both fall back to the first, place 1. In TT no object layer exists, so a new one named
    // "objects" is added on top at place 2.
    const struct {
        std::string stack;
        int chosen;
        size_t into;  // stack place
    } cases[] = {
        {"TOTO", 1, 3}, {"TOTO", 0, 1}, {"TOTO", -1, 1}, {"TOTO", 2, 1}, {"TT", -1, 2}, {"TT", 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stack + " " + std::to_string(c.chosen));
        Document d;
        d.map = stacked(c.stack);
        // place_object returns the id it gave, which must be positive.
        const int32_t id = place_object(d, test_object(0, 40, 40, 0, 0), c.chosen);
        ASSERT_GT(id, 0);
        ASSERT_LT(c.into, d.map.stack.size());
        const Layer& l = d.map.stack[c.into];
        ASSERT_FALSE(l.objects.empty());
        // The new object goes at the end of its layer.
        EXPECT_EQ(l.objects.back().id, id);
        if (c.stack == "TT") {
            EXPECT_EQ(l.name, "objects");
        }
    }
}
