/*
 * Tests the editor's undo and redo keys by queuing input frames on the EditorTest fixture, running
 * them and then checking cells of the document's map or the editor state. Each frame lists the
 * keys held and the mouse position and buttons. A key counts as pressed again only after a frame
 * in which it is not held. The table-driven tests reset the fixture for each case. The stroke
 * tests paint tile 5 along row 1 and count how many painted columns survive the keys.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "edit/editor_state.h"
#include "edit/map_edit.h"
#include "map/map_file.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/editor_fixture.h"
#include "ui/text_entry.h"

namespace {

// Left Control is the modifier the tables use; the right-Control case checks on its own whether
// that key undoes.
constexpr int kCtrl = KEY_LCONTROL;

// Centre pixel of a cell of a 16-pixel map at offset 0.
int px(int c) { return c * 16 + 8; }

// Gives every tile a distinct-looking index (e % 450) and sets flags[0] on every fifth tile, so
// almost any edit makes the map differ from this one. For example, tile 455 gets index 5 with the
// flag set.
void fill_pattern(TileMap& map) {
    for (size_t e = 0; e < map.tiles.size(); ++e) {
        Tile& t = map.tiles[e];
        t.index = int16_t(e % 450);
        t.flags[0] = e % 5 == 0;
    }
}

// Re-exports protected fixture members as public so that the lambdas in the case tables, which
// receive an UndoKeys&, can drive the fixture.
class UndoKeys : public EditorTest {
public:  // the case tables drive the fixture from lambdas
    using EditorTest::click;
    using EditorTest::hold;
    using EditorTest::mouse;
    using EditorTest::s;
    void add(const InputFrame& f) {
        script::add(f);
        ++scripted;
    }
    void click_cell(int cx, int cy) { click(px(cx), px(cy)); }
    // One press of the left button on each cell in turn, painting tile 5.
    void strokes(std::initializer_list<int> columns) {
        s.current_tile = 5;
        // A press frame followed by a release frame for each column makes each column its own
        // stroke, and so its own undo step.
        for (int c : columns) {
            mouse(px(c), px(1), 1);
            mouse(px(c), px(1), 0);
        }
        run();
    }
    // Each inner vector is the set of keys held in one frame. An empty vector is a frame with
    // nothing held, which separates two presses of the same key.
    void keys(const std::vector<std::vector<int>>& frames) {
        for (const auto& k : frames) {
            InputFrame f;
            f.keys = k;
            add(f);
        }
        run();
    }
    using EditorTest::run;
};

}  // namespace

// Like every key they act while held, but one press of Z or Y is one step.
TEST_F(UndoKeys, OneStepPerPressOfZOrYWithLeftCtrl) {
    // Undo takes back the latest stroke first, so strokes_left counts from column 1. Holding
    // Ctrl+Z for four frames undoes only column 3, which leaves 2.
    const struct {
        const char* name;
        std::vector<std::vector<int>> frames;
        int strokes_left;  // of three
    } cases[] = {
        {"Ctrl+Z held for four frames", {{kCtrl, KEY_Z}, {kCtrl, KEY_Z}, {kCtrl, KEY_Z}, {kCtrl, KEY_Z}}, 2},
        {"Z pressed twice with Ctrl held", {{kCtrl, KEY_Z}, {kCtrl}, {kCtrl, KEY_Z}}, 1},
        {"Z held before Ctrl", {{KEY_Z}, {KEY_Z, kCtrl}, {KEY_Z, kCtrl}}, 3},
        {"right Control", {{KEY_RCONTROL, KEY_Z}}, 3},
        {"more undos than steps", {{kCtrl, KEY_Z}, {}, {kCtrl, KEY_Z}, {}, {kCtrl, KEY_Z}, {}, {kCtrl, KEY_Z}}, 0},
        {"Ctrl+Y held redoes once", {{kCtrl, KEY_Z}, {kCtrl}, {kCtrl, KEY_Z}, {kCtrl, KEY_Y}, {kCtrl, KEY_Y}}, 2},
        {"Ctrl+Shift+Z redoes", {{kCtrl, KEY_Z}, {kCtrl}, {kCtrl, KEY_LSHIFT, KEY_Z}}, 3},
        {"Ctrl with the right Shift and Z redoes", {{kCtrl, KEY_Z}, {kCtrl}, {kCtrl, KEY_RSHIFT, KEY_Z}}, 3},
        {"Y without Ctrl", {{kCtrl, KEY_Z}, {KEY_Y}}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The case calls SetUp and TearDown itself, so its strokes and keys start on a fresh
        // document and script.
        SetUp();
        strokes({1, 2, 3});
        keys(c.frames);
        // Columns up to strokes_left keep tile 5, and the rest are back to -1. With strokes_left
        // 1, column 1 reads 5 and columns 2 and 3 read -1.
        for (int col = 1; col <= 3; ++col)
            EXPECT_EQ(doc.map.cell(0, col, 1).index, col <= c.strokes_left ? 5 : -1) << "column " << col;
        TearDown();
    }
}

// mouse_b is 1 for the left button, 2 for the right and 3 for both. The stroke starts with the
// left button and continues while either button stays down, until the release at (4,4). So the
// painting and erasing form a single step.
TEST_F(UndoKeys, AStrokeLastsWhileEitherButtonIsDown) {
    fill_pattern(doc.map);
    const TileMap before = doc.map;
    s.current_tile = 7;
    mouse(px(1), px(1), 1);
    mouse(px(2), px(1), 3);  // both: the left paints
    mouse(px(3), px(1), 2);  // right only: erases
    mouse(px(4), px(4), 2);
    mouse(px(4), px(4), 0);
    run();
    EXPECT_EQ(doc.map.cell(0, 2, 1).index, 7);
    EXPECT_EQ(doc.map.cell(0, 3, 1).index, -1);
    keys({{kCtrl, KEY_Z}});
    EXPECT_TRUE(doc.map == before);
    // A single Ctrl+Z restored the whole map and no step is left, which shows that the
    // mixed-button stroke was recorded as one step.
    EXPECT_FALSE(undo_edit(doc));
}

TEST_F(UndoKeys, CPressedJustBeforeCtrlIsUndone) {
    strokes({1});
    // C is held alone for two frames and then Ctrl joins it. The frames with C count as C's
    // change, so the Ctrl+Z that follows undoes that change and not the stroke in column 1. The
    // Copy tool chosen with C stays selected after the undo.
    keys({{KEY_C}, {KEY_C}, {KEY_C, kCtrl}, {kCtrl}, {kCtrl, KEY_Z}});
    EXPECT_EQ(doc.map.cell(0, 1, 1).index, 5);
    EXPECT_EQ(s.tool, ToolMode::Copy);
}

// Each way of changing the map from the editor gives one step that Ctrl+Z undoes and
// Ctrl+Y redoes.
TEST_F(UndoKeys, EveryWayOfChangingTheMapIsUndoable) {
    // Writes a map of another size, layer count and tile size to a scratch file, for the Ctrl+L
    // case to load. Loading it is then certain to change the whole map.
    ScratchDir dir;
    ASSERT_FALSE(dir.path().empty());
    const std::string file = dir / "small.map";
    TileMap small;  // another size, layer count and tile size
    small.set_size(1, 2, 1);
    small.tile_size = 8;
    small.cell(0, 1, 0).index = 6;
    std::string error;
    ASSERT_TRUE(write_map(small, file, error)) << error;

    // Each lambda queues the input for one kind of edit. The loop below runs that input and then
    // checks one undo and one redo of it.
    const struct {
        const char* name;
        std::function<void(UndoKeys&)> script;
    } ways[] = {
        {"C", [](UndoKeys& t) { t.hold({KEY_C}); }},
        {"Fill tool", [](UndoKeys& t) {
             t.s.current_tile = 7;
             t.hold({KEY_F});
             t.click_cell(1, 1);
             t.click_cell(3, 2);
         }},
        {"Paste tool", [](UndoKeys& t) {
             t.hold({kCtrl, KEY_V});
             t.click_cell(10, 10);
         }},
        {"Solid tool", [](UndoKeys& t) {
             t.s.tool = ToolMode::Solid;
             t.mouse(px(1), px(1), 1);
             t.mouse(px(2), px(1), 1);
             t.mouse(px(2), px(1), 0);
         }},
        {"P: the height typed in the dialog", [](UndoKeys& t) {
             t.s.tool = ToolMode::Door;  // the press on Height would paint otherwise
             // A single frame opens the dialog with P, holds the button over the Height field and
             // types 4 and 0. The next frames release the button, confirm with Enter, click Close
             // and then release every key.
             InputFrame open;
             open.keys = {KEY_P};
             open.mouse_x = 30, open.mouse_y = 40, open.mouse_b = 1;  // over Height
             open.presses = {script::press_code(0, '4'), script::press_code(0, '0')};
             t.add(open);
             t.mouse(30, 40, 0);
             t.hold({KEY_ENTER});
             t.click(30, 190);  // Close
             t.hold({});
         }},
        {"Ctrl+L", [&file](UndoKeys& t) {
             // Puts the path into the shared entry_text buffer, cut to the buffer's size by
             // snprintf, so that the Enter after Ctrl+L acts on this file.
             std::snprintf(entry_text, sizeof entry_text, "%s", file.c_str());
             t.hold({kCtrl, KEY_L});
             t.hold({KEY_ENTER});
         }},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.name);
        SetUp();
        fill_pattern(doc.map);
        const TileMap before = doc.map;
        w.script(*this);
        run();
        const TileMap after = doc.map;
        // A way that left the map unchanged would let the undo and redo checks pass without
        // testing anything.
        ASSERT_FALSE(after == before);
        keys({{kCtrl, KEY_Z}});
        EXPECT_TRUE(doc.map == before);
        // The empty frame releases Z, so Ctrl+Y arrives as a new press.
        keys({{}, {kCtrl, KEY_Y}});
        EXPECT_TRUE(doc.map == after);
        TearDown();
    }
}

// After undoing the resize the map has 2 layers, so a current layer of 2 would be out of range. It
// drops to 0 and stays 0 after the redo brings back 3 layers.
TEST_F(UndoKeys, UndoKeepsTheCurrentLayerInRange) {
    ASSERT_TRUE(resize_map(doc, 3, 50, 50));
    s.current_layer = 2;
    keys({{kCtrl, KEY_Z}});
    EXPECT_EQ(doc.map.layers, 2);
    EXPECT_EQ(s.current_layer, 0);
    // Ctrl is held alone first so that Z from the previous frame is released before Y.
    keys({{kCtrl}, {kCtrl, KEY_Y}});
    EXPECT_EQ(doc.map.layers, 3);
    EXPECT_EQ(s.current_layer, 0);
}
