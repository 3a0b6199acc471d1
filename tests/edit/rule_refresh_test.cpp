#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit/layer_edit.h"
#include "edit/map_edit.h"
#include "edit/resize_keeping_cells.h"
#include "edit/rule_refresh.h"
#include "map/auto_layer_run.h"
#include "tests/support/editor_fixture.h"

namespace {

int px(int c) { return c * 16 + 8; }  // a cell's centre on a 16-pixel map at offset 0

AutoRule rule(int32_t uid, int32_t size, std::vector<int32_t> pattern, int32_t tile) {
    AutoRule r;
    r.uid = uid;
    r.size = size;
    r.pattern = std::move(pattern);
    r.tiles = {{{tile, 0, 0}}};
    return r;
}

// A wall (1) is tile 7, its right edge tile 8; the auto-layer lays a shadow (9) under a wall.
RuleLayers walls_and_shadows() {
    RuleLayer walls;
    walls.name = "walls";
    walls.values = {{1, "wall", 0xff0000, 0}};
    walls.groups = {{1, "", true, false, {rule(1, 3, {0, 0, 0, 0, 1, -1, 0, 0, 0}, 8), rule(2, 1, {1}, 7)}}};
    RuleLayer shadows;
    shadows.name = "shadows";
    shadows.groups = {{2, "", true, false, {rule(3, 3, {0, 1, 0, 0, -1, 0, 0, 0, 0}, 9)}}};
    return {walls, shadows};
}

class RuleRefresh : public EditorTest {
protected:
    size_t grid = 0, shade = 0;  // stack places

    void SetUp() override {
        EditorTest::SetUp();
        take_rules(doc, walls_and_shadows(), {});
        ASSERT_EQ(add_grid_layer(doc, doc.map.stack.size(), "walls"), "");
        grid = doc.map.stack.size() - 1;
        ASSERT_EQ(add_auto_layer(doc, doc.map.stack.size(), "shadows", doc.map.stack[grid].name), "");
        shade = doc.map.stack.size() - 1;
        end_stroke(doc);
        s.current_grid = 0;
        s.values.value = 1;
    }
    std::vector<AutoTile> laid(size_t place) const { return flat_rule_tiles(doc.map.stack[place].chunks); }
    // What a whole run of the layer's rules over the grid lays now.
    std::vector<AutoTile> rules_say(size_t place, const RuleLayer& rules) const {
        const Layer& l = doc.map.stack[place];
        return run_auto_rules({rules, doc.map.stack[grid].values, doc.map.width, doc.map.height, l.seed,
                               l.optional_groups, {}});
    }
    void stroke(int x1, int x2, int y, int buttons) {
        mouse(px(x1), px(y), buttons, 2);
        mouse(px(x2), px(y), buttons);
        mouse(px(x2), px(y), 0);
        run();
    }
};

}  // namespace

// A stroke re-lays the grid's own output and its auto-layer's as the rules say, one step a
// stroke; undo brings back the output it had exactly, and redo the stroke's.
TEST_F(RuleRefresh, AStrokeLaysWhatTheRulesSayAndUndoBringsBackTheOldOutput) {
    const RuleLayers rules = walls_and_shadows();
    EXPECT_TRUE(laid(grid).empty());
    const int64_t steps = doc.history.done();
    stroke(2, 3, 1, 1);
    EXPECT_EQ(doc.history.done(), steps + 1);
    const std::vector<AutoTile> walls = laid(grid), shadows = laid(shade);
    ASSERT_EQ(walls, rules_say(grid, rules[0]));
    ASSERT_EQ(shadows, rules_say(shade, rules[1]));
    ASSERT_EQ(walls.size(), 2u);  // the wall's middle first: the later rule is beneath
    EXPECT_EQ(walls[0].tile, 7);
    EXPECT_EQ(walls[0].cell, 2 + 1 * 50);
    EXPECT_EQ(walls[1].tile, 8);
    EXPECT_EQ(walls[1].cell, 3 + 1 * 50);
    ASSERT_EQ(shadows.size(), 2u);
    EXPECT_EQ(shadows[0].cell, 2 + 2 * 50);
    EXPECT_EQ(shadows[0].y, 32);
    const RuleChunks after_first = doc.map.stack[grid].chunks, shade_first = doc.map.stack[shade].chunks;

    stroke(4, 6, 1, 1);  // the edge moves right
    stroke(2, 2, 1, 2);  // the right button erases
    EXPECT_EQ(doc.history.done(), steps + 3);
    EXPECT_EQ(laid(grid), rules_say(grid, rules[0]));
    EXPECT_EQ(laid(shade), rules_say(shade, rules[1]));

    ASSERT_TRUE(undo_edit(doc));
    ASSERT_TRUE(undo_edit(doc));
    EXPECT_TRUE(doc.map.stack[grid].chunks == after_first);
    EXPECT_TRUE(doc.map.stack[shade].chunks == shade_first);
    EXPECT_EQ(laid(grid), walls);
    ASSERT_TRUE(undo_edit(doc));
    EXPECT_TRUE(laid(grid).empty());
    EXPECT_TRUE(laid(shade).empty());
    ASSERT_TRUE(redo_edit(doc));
    EXPECT_EQ(laid(grid), walls);
    EXPECT_EQ(laid(shade), shadows);
}

// A resize keeping the cells (Shift+P) lays the grid's rules again over the new size.
TEST_F(RuleRefresh, AResizeKeepingTheCellsLaysAgain) {
    const RuleLayers rules = walls_and_shadows();
    stroke(46, 49, 3, 1);
    ASSERT_TRUE(resize_keeping_cells(doc, doc.map.layers, 48, 40));
    EXPECT_EQ(doc.map.stack[grid].chunks.width, 48);
    EXPECT_EQ(laid(grid), rules_say(grid, rules[0]));
    EXPECT_EQ(laid(shade), rules_say(shade, rules[1]));
}

// A layer naming rules the art lacks keeps the output it has, through loads, strokes and
// steps of the stack, and the title says so once.
TEST_F(RuleRefresh, RulesTheArtLacksKeepTheStoredOutputAndAreSaidOnce) {
    TileMap map;
    Layer g;
    g.kind = LayerKind::IntGrid;
    g.name = "old";
    g.rules = "gone";
    g.values.assign(size_t(map.width) * size_t(map.height), 0);
    g.output = {{16, 16, 21, 0, 1, 5, 51}};
    map.stack.push_back(g);
    start_with_map(doc, std::move(map));
    const size_t old = doc.map.stack.size() - 1;
    mouse(px(40), px(40), 0);
    run();
    EXPECT_NE(s.title.result.find("\"gone\", which the art lacks"), std::string::npos) << s.title.result;
    EXPECT_TRUE(doc.rules_note.empty());
    s.title.result.clear();
    paint_value(doc, old, 4, 4, 1);
    end_stroke(doc);
    ASSERT_EQ(add_layer(doc, LayerKind::Tiles, 0), "");
    mouse(px(40), px(40), 0);
    run();
    EXPECT_EQ(s.title.result, "");
    EXPECT_EQ(doc.map.stack[old + 1].output, g.output);
    EXPECT_TRUE(doc.map.stack[old + 1].chunks.empty());
}

// A save writes the chunks' tiles as one list, in LDtk's order.
TEST_F(RuleRefresh, FlatteningForASaveGivesTheWholeList) {
    stroke(1, 8, 20, 1);
    TileMap saved = doc.map;
    flatten_rule_outputs(saved);
    EXPECT_EQ(saved.stack[grid].output, rules_say(grid, walls_and_shadows()[0]));
    EXPECT_TRUE(saved == doc.map);
}
