#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "edit/editor_state.h"
#include "edit/layer_edit.h"
#include "edit/map_edit.h"
#include "map/tile_flips.h"
#include "platform/display.h"
#include "render/rule_layer_view.h"
#include "render/value_colour.h"
#include "tests/support/editor_fixture.h"

namespace {

int px(int c) { return c * 16 + 8; }  // a cell's centre on a 16-pixel map at offset 0

RuleLayer two_values() {
    RuleLayer r;
    r.name = "ground";
    r.values = {{1, "wall", 0xff0000, 0}, {2, "water", 0x0000ff, 0}};
    return r;
}

class GridTools : public EditorTest {
public:  // the case table drives the fixture from lambdas
    using EditorTest::click;
    using EditorTest::hold;
    using EditorTest::mouse;
    using EditorTest::s;
    using EditorTest::scripted;
    size_t place = 0;  // the grid's stack place

    void SetUp() override {
        EditorTest::SetUp();
        doc.rules = {two_values()};
        ASSERT_EQ(add_grid_layer(doc, doc.map.stack.size(), "ground"), "");
        place = doc.map.stack.size() - 1;
        end_stroke(doc);
        s.current_grid = 0;
    }
    uint16_t& value(int x, int y) { return doc.map.stack[place].values[size_t(x + y * doc.map.width)]; }
    void click_cell(int x, int y) { click(px(x), px(y)); }
    void run_frames() { run(); }
};

struct Painted {
    int x, y;
    uint16_t value;
};

}  // namespace

// Every painting tool lays values on the grid where it would lay tiles, leaves the tile layers
// alone, and one undo takes its stroke back.
TEST_F(GridTools, EachToolLaysValuesAndOneUndoTakesItBack) {
    struct Case {
        const char* name;
        std::function<void(GridTools&)> act;
        std::vector<Painted> want;  // cells that must hold these values after (others as before)
        size_t changed;             // how many cells changed in all
    };
    const Case cases[] = {
        {"draw, a stroke of two frames", [](GridTools& t) {
             t.s.values.value = 2;
             t.mouse(px(1), px(1), 1, 2);
             t.mouse(px(3), px(1), 1);
             t.mouse(px(3), px(1), 0);
         }, {{1, 1, 2}, {3, 1, 2}, {2, 1, 0}}, 2},
        {"brush of 3x3", [](GridTools& t) {
             t.s.brush_size = 3;
             t.mouse(px(5), px(5), 1);
             t.mouse(px(5), px(5), 0);
         }, {{4, 4, 1}, {6, 6, 1}, {7, 5, 0}}, 9},
        {"right button erases", [](GridTools& t) {
             t.mouse(px(0), px(0), 2);
             t.mouse(px(0), px(0), 0);
         }, {{0, 0, 0}, {1, 0, 2}}, 1},
        {"eraser, either button", [](GridTools& t) {
             t.s.tool = ToolMode::Eraser;
             t.mouse(px(1), px(0), 1);
             t.mouse(px(1), px(0), 0);
         }, {{1, 0, 0}, {0, 0, 1}}, 1},
        {"bucket fills the empty cells joined to it", [](GridTools& t) {
             t.s.tool = ToolMode::Bucket;
             t.s.values.value = 2;
             t.click_cell(9, 9);
         }, {{9, 9, 2}, {49, 49, 2}, {0, 0, 1}}, 2500 - 2},
        {"fill, two corners", [](GridTools& t) {
             t.s.tool = ToolMode::Fill;
             t.click_cell(2, 2);
             t.click_cell(4, 3);
         }, {{2, 2, 1}, {4, 3, 1}, {5, 3, 0}}, 6},
        {"copy and paste", [](GridTools& t) {
             t.s.tool = ToolMode::Copy;
             t.click_cell(0, 0);
             t.click_cell(1, 0);
             t.run_frames();
             t.s.tool = ToolMode::Paste;
             t.click_cell(5, 5);
         }, {{5, 5, 1}, {6, 5, 2}}, 2},
        {"stamp, mirrored", [](GridTools& t) {
             t.s.clipboard.x2 = 1;  // the block (0, 0)..(1, 0)
             t.s.tool = ToolMode::Stamp;
             t.s.brush_flips = kFlipHorizontal;
             t.mouse(px(5), px(5), 1);
             t.mouse(px(5), px(5), 0);
         }, {{5, 5, 2}, {6, 5, 1}}, 2},
        {"C clears the grids with the tile layers", [](GridTools& t) { t.hold({KEY_C}); },
         {{0, 0, 0}, {1, 0, 0}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        value(0, 0) = 1, value(1, 0) = 2;
        const std::vector<uint16_t> before = doc.map.stack[place].values;
        const std::vector<Tile> tiles = doc.map.tiles;
        c.act(*this);
        run_frames();
        for (const Painted& p : c.want) EXPECT_EQ(value(p.x, p.y), p.value) << p.x << "," << p.y;
        const std::vector<uint16_t>& after = doc.map.stack[place].values;
        size_t changed = 0;
        for (size_t i = 0; i < after.size(); ++i) changed += after[i] != before[i];
        EXPECT_EQ(changed, c.changed);
        EXPECT_TRUE(doc.map.tiles == tiles);
        ASSERT_TRUE(undo_edit(doc));
        EXPECT_TRUE(doc.map.stack[place].values == before);
        ASSERT_TRUE(redo_edit(doc));
        EXPECT_TRUE(doc.map.stack[place].values == after);
        ASSERT_NE(doc.history.undo_step(), nullptr);
        EXPECT_EQ(doc.history.undo_step()->layers, std::vector<uint32_t>{uint32_t(place)});
        TearDown();
    }
}

TEST_F(GridTools, TheRandomBrushLaysEveryValueOfItsSetAndNoOther) {
    s.values.random = {1, 2};
    s.tool = ToolMode::Fill;
    click_cell(0, 0);
    click_cell(9, 9);
    run_frames();
    std::vector<int> seen(3);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) ++seen[std::min<size_t>(value(x, y), 2)];
    EXPECT_EQ(seen[0], 0);
    EXPECT_GT(seen[1], 0);
    EXPECT_GT(seen[2], 0);
}

TEST_F(GridTools, TheEyeDropperTakesACellsValue) {
    value(3, 3) = 2;
    s.tool = ToolMode::EyeDrop;
    click_cell(3, 3);
    run_frames();
    EXPECT_EQ(s.values.value, 2);
    EXPECT_EQ(s.tool, ToolMode::Draw);
}

// T opens the value picker on a grid: its rows show each value's swatch and name, and a click
// on one makes it the value Draw lays.
TEST_F(GridTools, ThePickerOffersTheGridsValuesAndAClickChoosesOne) {
    bool listed = false;
    script::on_present([&](int, BITMAP* b) {
        if (listed) return;
        expect_text(b, "2 water", 2 + 13, 14 + 11 + 2, kBackground);
        listed = !HasFailure();
    });
    hold({KEY_T});
    script::mouse(40, 30, 1, 2);  // the second row
    script::mouse(40, 30, 0, 2);  // up: the picker closes, then the frame that opened it ends
    scripted += 4;
    run_frames();
    script::on_present(nullptr);
    EXPECT_TRUE(listed);
    EXPECT_EQ(s.values.value, 2);
    mouse(px(2), px(2), 1);
    mouse(px(2), px(2), 0);
    run_frames();
    EXPECT_EQ(value(2, 2), 2);
}

TEST_F(GridTools, APickerOfARuleLayerNotInTheDatafileSaysSoAndChangesNothing) {
    doc.rules.clear();
    hold({KEY_T});
    run_frames();
    EXPECT_EQ(s.values.value, 1);
    EXPECT_NE(s.title.result.find("no rule layer ground"), std::string::npos) << s.title.result;
}

TEST_F(GridTools, LayersOfTheWrongTileSizeOrWithoutAGridAreRefused) {
    doc.rules.front().tile_size = 32;
    EXPECT_EQ(add_grid_layer(doc, 0, "ground"),
              "the rule layer ground lays 32-pixel tiles, the map has 16");
    EXPECT_EQ(add_auto_layer(doc, 0, "ground", "nothing"), "no grid named nothing for the auto-layer to read");
    EXPECT_EQ(add_grid_layer(doc, 0, "other"), "no rule layer other in the datafile");
}

// Renaming a grid takes the auto-layers reading it along, in one step.
TEST_F(GridTools, AutoLayersFollowTheirGridsNewNameAndUndoTakesBoth) {
    const std::string grid = doc.map.stack[place].name;
    EXPECT_EQ(grid, "IntGrid Layer 1");
    ASSERT_EQ(add_auto_layer(doc, doc.map.stack.size(), "ground", grid), "");
    const size_t reader = doc.map.stack.size() - 1;
    EXPECT_EQ(doc.map.stack[reader].name, "Auto Layer 1");
    EXPECT_EQ(rename_layer(doc, place, ""), "a grid layer needs the name auto-layers read it by");
    ASSERT_EQ(rename_layer(doc, place, "floor"), "");
    EXPECT_EQ(doc.map.stack[reader].source, "floor");
    ASSERT_TRUE(undo_edit(doc));
    EXPECT_EQ(doc.map.stack[place].name, grid);
    EXPECT_EQ(doc.map.stack[reader].source, grid);
}

// I turns the grids' colours over the art off and on again, in either profile.
TEST_F(GridTools, ITurnsTheValuesColoursOffAndOn) {
    for (KeyProfile keys : {KeyProfile::classic, KeyProfile::tiled}) {
        SCOPED_TRACE(int(keys));
        SetUp();
        s.keys = keys;
        value(2, 1) = 1;
        int x = 34, y = 18;  // inside the cell, off its grid lines, where the dither draws
        while (!dither_shows(0.5f, x, y)) ++x;
        const int red = value_colour(editor_palette(), 0xff0000);
        mouse(0, 230, 0);
        run_frames();
        EXPECT_EQ(pixel(x, y), red);
        hold({KEY_I});
        run_frames();
        EXPECT_FALSE(s.show_values);
        EXPECT_EQ(pixel(x, y), kBackground);
        mouse(0, 230, 0);
        hold({KEY_I});
        run_frames();
        EXPECT_EQ(pixel(x, y), red);
        TearDown();
    }
}

// G on the layers screen adds a grid of the one rule layer there is above the chosen layer (tile
// layer 0 here, below the grid of SetUp), and it becomes current.
TEST_F(GridTools, GOnTheLayersScreenAddsAGridAndChoosesIt) {
    s.current_grid = -1;
    const size_t before = doc.map.stack.size();
    for (int key : std::vector<int>{KEY_L, 0, KEY_G, 0, KEY_ENTER, 0}) key ? hold({key}) : hold({});
    run_frames();
    ASSERT_EQ(doc.map.stack.size(), before + 1);
    const Layer& added = doc.map.stack[1];
    EXPECT_EQ(added.kind, LayerKind::IntGrid);
    EXPECT_EQ(added.name, "IntGrid Layer 2");
    EXPECT_EQ(added.rules, "ground");
    EXPECT_EQ(added.values.size(), size_t(doc.map.width) * size_t(doc.map.height));
    EXPECT_EQ(s.current_grid, 0);
}
