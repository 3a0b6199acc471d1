/*
 * Tests each editing tool by scripting mouse and key frames and then comparing every layer's index
 * and both flags against an expected snapshot. Cells holds a copy of the tiles with the width and
 * height needed to address them. at() uses the layer-major order x + width * (y + layer * height),
 * which expect_tiles also assumes for map.tiles. fill_pattern gives cells varied values so that a
 * misplaced write shows up. Table tests reset the fixture for each case, snapshot the map, let a
 * change lambda edit the expected copy, and then act. ToolsFrame makes fixture members public so
 * those lambdas can drive it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "app/editor.h"
#include "edit/editor_state.h"
#include "edit/toolbar.h"
#include "edit/tools.h"
#include "ui/minimaps.h"
#include "edit/map_edit.h"
#include "platform/display.h"
#include "tests/support/editor_fixture.h"

namespace {

// A map's cells with the size that places them.
struct Cells {
    // Kept alongside the tiles so slot() can address a snapshot without the map.
    int width, height;
    std::vector<Tile> tiles;
};
using Cell = std::pair<int, int>;

// Copies the tile vector, so later edits to the map leave the snapshot as it was.
Cells cells_of(const TileMap& map) { return {map.width, map.height, map.tiles}; }

// Centre pixel of a cell of a 16-pixel map at offset 0.
int px(int c) { return c * 16 + 8; }

// For example, on a 10 by 10 map, layer 1 cell (3, 2) is slot 3 + 10 * (2 + 10) = 123.
size_t slot(const Cells& v, int k, int x, int y) { return size_t(x + v.width * (y + k * v.height)); }
Tile& at(Cells& v, int k, int x, int y) { return v.tiles[slot(v, k, x, y)]; }
const Tile& at(const Cells& v, int k, int x, int y) { return v.tiles[slot(v, k, x, y)]; }

// Every cell different: index from the position, flags in two unrelated patterns.
void fill_pattern(TileMap& map) {
    // The index 1000 * k + 50 * y + x gives, for example, 1204 for layer 1 cell (4, 4), which the
    // EyeDrop test expects. Flag 0 follows a checkerboard, and flag 1 is set where x + 2y + k is a
    // multiple of 3.
    for (int k = 0; k < map.layers; ++k)
        for (int y = 0; y < map.height; ++y)
            for (int x = 0; x < map.width; ++x) {
                Tile& t = map.cell(k, x, y);
                t.index = int16_t(1000 * k + 50 * y + x);
                t.flags[0] = (x + y) % 2 == 0;
                t.flags[1] = (x + 2 * y + k) % 3 == 0;
            }
}

// Sizes must match before the cell-by-cell comparison. A mismatch reports the layer and cell it
// belongs to.
void expect_tiles(const TileMap& map, const Cells& want_cells) {
    const std::vector<Tile>& want = want_cells.tiles;
    ASSERT_EQ(map.tiles.size(), want.size());
    for (size_t n = 0; n < want.size(); ++n) {
        const Tile &got = map.tiles[n], &w = want[n];
        // Decodes the flat position the same way slot() builds it. On a 10 by 10 map, n = 123
        // gives x 3, y 12 % 10 = 2, and k 1.
        const int x = int(n % map.width), y = int(n / map.width % map.height),
                  k = int(n / map.width / map.height);
        ASSERT_TRUE(got.index == w.index && got.flags[0] == w.flags[0] && got.flags[1] == w.flags[1])
            << "cell (" << k << ", " << x << ", " << y << "): got " << got.index << "/" << got.flags[0]
            << got.flags[1] << ", want " << w.index << "/" << w.flags[0] << w.flags[1];
    }
}

// The using-declarations make protected fixture members public, so the case lambdas, which receive
// a ToolsFrame&, can reach them.
class ToolsFrame : public EditorTest {
public:  // the case tables drive the fixture from lambdas
    using EditorTest::hold;
    using EditorTest::mouse;
    using EditorTest::run;
    using EditorTest::s;
    using EditorTest::scripted;
    void click_cell(int cx, int cy) { click(px(cx), px(cy)); }
};

}  // namespace

// Each frame with the left button held writes tile 5 into the current layer under the pointer, and
// the right button writes -1. Only the indices of cells the pointer lands on change, so (1, 0),
// which is jumped over, keeps its value. The release frame at (2, 2) writes nothing new.
TEST_F(ToolsFrame, DrawPaintsATrailWhileHeldAndTheRightButtonErases) {
    fill_pattern(doc.map);
    Cells want = cells_of(doc.map);
    s.current_tile = 5;
    s.current_layer = 1;
    mouse(px(0), px(0), 1);
    mouse(px(2), px(0), 1);  // (1, 0) is passed over between frames
    mouse(px(2), px(2), 1);
    mouse(px(2), px(2), 0);
    mouse(px(4), px(0), 2);
    mouse(px(4), px(1), 2);
    run();
    for (Cell c : {Cell{0, 0}, {2, 0}, {2, 2}}) at(want, 1, c.first, c.second).index = 5;
    for (Cell c : {Cell{4, 0}, {4, 1}}) at(want, 1, c.first, c.second).index = -1;
    expect_tiles(doc.map, want);  // flags untouched, layer 0 untouched
}

// Picking reads the current layer's index, 1204 here, and switches back to Draw without touching
// the map. In the second half, picking the empty cell (6, 6) makes the current tile -1, so the
// following left-button drag writes -1 into (7, 7) and (8, 7).
TEST_F(ToolsFrame, EyeDropPicksTheIndexAndReturnsToDraw) {
    fill_pattern(doc.map);
    doc.map.cell(1, 6, 6).index = -1;
    Cells want = cells_of(doc.map);
    s.current_layer = 1;
    select_tool(s, ToolMode::EyeDrop);
    click_cell(4, 4);
    run();
    EXPECT_EQ(s.current_tile, 1000 + 50 * 4 + 4);
    EXPECT_EQ(s.tool, ToolMode::Draw);
    expect_tiles(doc.map, want);

    // An empty cell picked up makes the left button erase.
    select_tool(s, ToolMode::EyeDrop);
    click_cell(6, 6);
    mouse(px(7), px(7), 1);
    mouse(px(8), px(7), 1);
    run();
    EXPECT_EQ(s.current_tile, -1);
    EXPECT_EQ(s.tool, ToolMode::Draw);
    at(want, 1, 7, 7).index = at(want, 1, 8, 7).index = -1;
    expect_tiles(doc.map, want);
}

// Ctrl+C selects Copy and the clicks set its corners. Ctrl+V then pastes with its top-left at
// paste_at. Naming the bottom-right corner first pastes nothing. With no copy made, the paste is
// cell (0, 0). Pasting at (3, 3) over the copied block repeats column 2: (3, j) receives column 2,
// then (4, j) reads the already rewritten (3, j), and so on.
TEST_F(ToolsFrame, CopyAndPasteBlocks) {
    struct Case {
        const char* name;
        std::vector<Cell> copy_clicks;
        int copy_layer, paste_layer;
        bool all_layers;
        Cell paste_at;
        std::function<void(Cells& want, const Cells& was)> change;
    };
    // The cases write both layers of the fixture's map, k = 0 and k = 1.
    const int L = 2;
    const Case cases[] = {
        {"3x3 block on every layer", {{2, 3}, {4, 5}}, 0, 0, true, {10, 10},
         [&](Cells& w, const Cells& was) {
             for (int k = 0; k < L; ++k)
                 for (int i = 0; i < 3; ++i)
                     for (int j = 0; j < 3; ++j) at(w, k, 10 + i, 10 + j) = at(was, k, 2 + i, 3 + j);
         }},
        {"bottom-right corner first", {{4, 5}, {2, 3}}, 0, 0, true, {10, 10}, [](Cells&, const Cells&) {}},
        {"before any copy: cell (0, 0)", {}, 0, 0, true, {10, 10},
         [&](Cells& w, const Cells& was) {
             for (int k = 0; k < L; ++k) at(w, k, 10, 10) = at(was, k, 0, 0);
         }},
        {"one cell right of itself repeats the first column", {{2, 3}, {4, 5}}, 0, 0, true, {3, 3},
         [&](Cells& w, const Cells& was) {
             for (int k = 0; k < L; ++k)
                 for (int i = 3; i <= 5; ++i)
                     for (int j = 3; j <= 5; ++j) at(w, k, i, j) = at(was, k, 2, j);
         }},
        {"single layer, from the copy's layer to the current one", {{2, 3}, {4, 5}}, 1, 0, false, {10, 10},
         [](Cells& w, const Cells& was) {
             for (int i = 0; i < 3; ++i)
                 for (int j = 0; j < 3; ++j) at(w, 0, 10 + i, 10 + j) = at(was, 1, 2 + i, 3 + j);
         }},
        {"single layer before any copy reads layer 0", {}, 0, 1, false, {10, 10},
         [](Cells& w, const Cells& was) {
             at(w, 1, 10, 10) = at(was, 0, 0, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        fill_pattern(doc.map);
        const Cells was = cells_of(doc.map);
        Cells want = was;
        c.change(want, was);
        s.draw_all_layers = c.all_layers;
        // The copy's layer is set before Ctrl+C and the paste layer only after it, so single-layer
        // cases move a block from one layer to another.
        s.current_layer = c.copy_layer;
        hold({KEY_LCONTROL, KEY_C});
        for (Cell k : c.copy_clicks) click_cell(k.first, k.second);
        run();
        s.current_layer = c.paste_layer;
        hold({KEY_LCONTROL, KEY_V});
        click_cell(c.paste_at.first, c.paste_at.second);
        run();
        EXPECT_EQ(s.tool, ToolMode::Paste);
        expect_tiles(doc.map, want);
        TearDown();
    }
}

// Copy clicks alternate between the two corners. The first click sets x1, y1 and records the
// current layer as paste_from_layer, the second sets x2, y2, and a third sets x1, y1 again while
// x2, y2 keep the second click's cell.
TEST_F(ToolsFrame, ThirdCopyClickSetsTheFirstCornerAgain) {
    s.current_layer = 1;
    select_tool(s, ToolMode::Copy);
    click_cell(2, 3);
    run();
    EXPECT_EQ(s.clipboard.corner_toggle, 1);
    EXPECT_EQ(s.paste_from_layer, 1);
    click_cell(4, 5);
    click_cell(6, 7);
    run();
    EXPECT_EQ(s.clipboard.x1, 6);
    EXPECT_EQ(s.clipboard.y1, 7);
    EXPECT_EQ(s.clipboard.x2, 4);
    EXPECT_EQ(s.clipboard.y2, 5);
    EXPECT_EQ(s.clipboard.corner_toggle, 1);
}

// Holding F selects Fill. The first click leaves pending at 1, and the second writes tile 7 into
// the current layer over the inclusive rectangle, keeping the flags. If the second corner lies
// left of or above the first, nothing is written. For example, (1, 1) to (3, 2) covers 3 columns
// by 2 rows, which is 6 cells.
TEST_F(ToolsFrame, FillWritesTheRectangleBetweenTwoClicksKeepingFlags) {
    struct Case {
        Cell first, second;
        int cells;  // written; 0 when the second corner lies left of or above the first
    };
    const Case cases[] = {
        {{1, 1}, {3, 2}, 6}, {{2, 2}, {2, 2}, 1}, {{3, 2}, {1, 1}, 0}, {{1, 2}, {3, 1}, 0}, {{3, 1}, {1, 2}, 0},
    };
    for (const Case& c : cases) {
        SetUp();
        fill_pattern(doc.map);
        Cells want = cells_of(doc.map);
        s.current_tile = 7;
        s.current_layer = 1;
        hold({KEY_F});
        click_cell(c.first.first, c.first.second);
        run();
        EXPECT_EQ(s.fill_region.pending, 1);
        click_cell(c.second.first, c.second.second);
        run();
        EXPECT_EQ(s.fill_region.pending, 0);
        int written = 0;
        for (int i = c.first.first; i <= c.second.first; ++i)
            for (int j = c.first.second; j <= c.second.second; ++j, ++written) at(want, 1, i, j).index = 7;
        EXPECT_EQ(written, c.cells);
        expect_tiles(doc.map, want);
        TearDown();
    }
}

// A three-layer map shows that Solid marks all three layers, not just the current one. The left
// button sets flag 0 on every layer of each cell it lands on, and the right button clears it. The
// tool stays Solid afterwards.
TEST_F(ToolsFrame, SolidSetsAndClearsTheFirstFlagOnEveryLayerWhileHeld) {
    doc.map.set_size(3, 50, 50);
    fill_pattern(doc.map);
    Cells want = cells_of(doc.map);
    select_tool(s, ToolMode::Solid);
    mouse(px(1), px(1), 1);
    mouse(px(3), px(1), 1);
    mouse(px(3), px(1), 0);
    mouse(px(2), px(2), 2);
    mouse(px(5), px(5), 2);
    run();
    for (int k = 0; k < 3; ++k) {
        at(want, k, 1, 1).flags[0] = at(want, k, 3, 1).flags[0] = true;
        at(want, k, 2, 2).flags[0] = at(want, k, 5, 5).flags[0] = false;
    }
    expect_tiles(doc.map, want);
    EXPECT_EQ(s.tool, ToolMode::Solid);
}

// Presses and releases in the view with either button change nothing. The map, the current tile,
// the Copy corner, the pending fill and their coordinates all keep their values, and the Door
// button is lit.
TEST_F(ToolsFrame, DoorIsHighlightedAndIgnoresTheView) {
    fill_pattern(doc.map);
    const Cells want = cells_of(doc.map);
    s.clipboard.corner_toggle = 1;
    s.fill_region.pending = 1;
    select_tool(s, ToolMode::Door);
    mouse(px(1), px(1), 1, 2);
    mouse(px(2), px(1), 0);
    mouse(px(3), px(3), 2, 2);
    click_cell(4, 4);
    run();
    expect_tiles(doc.map, want);
    EXPECT_EQ(s.tool, ToolMode::Door);
    EXPECT_EQ(s.current_tile, 0);
    EXPECT_EQ(s.clipboard.corner_toggle, 1);
    EXPECT_EQ(s.clipboard.x1, 0);
    EXPECT_EQ(s.fill_region.pending, 1);
    EXPECT_EQ(s.fill_region.x1, 0);
    EXPECT_EQ(s.toolbar[kDoorButton].colour, kBackground);
}

// As Solid paints the first flag: the left button marks every layer's cell, the right unmarks,
// at the brush's size; nothing else of a cell changes.
TEST_F(ToolsFrame, TheTiledProfilesDoorMarksDoorsOnEveryLayerWithTheBrush) {
    // Under the tiled key profile, Door writes flag 1 on all three layers. A press at (5, 5) with
    // brush size 3 covers cells 4 to 6 on each axis. Each stroke, from press to release, is
    // recorded as one history step.
    doc.map.set_size(3, 50, 50);
    fill_pattern(doc.map);
    Cells want = cells_of(doc.map);
    s.keys = KeyProfile::tiled;
    select_tool(s, ToolMode::Door);
    mouse(px(1), px(1), 1);
    mouse(px(2), px(1), 1);
    mouse(px(2), px(1), 0);
    run();
    s.brush_size = 3;
    mouse(px(5), px(5), 2);
    mouse(px(5), px(5), 0);
    run();
    for (int k = 0; k < 3; ++k) {
        at(want, k, 1, 1).flags[1] = at(want, k, 2, 1).flags[1] = true;
        for (int y = 4; y <= 6; ++y)
            for (int x = 4; x <= 6; ++x) at(want, k, x, y).flags[1] = false;
    }
    expect_tiles(doc.map, want);
    EXPECT_EQ(doc.history.size(), 2u);  // a step a stroke
    EXPECT_EQ(s.toolbar[kDoorButton].colour, kBackground);
}

// A button for a different tool selects it and resets that tool's own pending state: Copy clears
// corner_toggle and Fill clears pending. Pressing the active tool's button returns to Draw and
// resets nothing. Keys only select a tool and never reset anything, and only left Control with V
// selects Paste.
TEST_F(ToolsFrame, ButtonsToggleAndResetWhileKeysOnlySet) {
    struct Case {
        const char* name;
        ToolMode start;
        std::function<void(ToolsFrame&)> act;
        ToolMode tool;
        int corner_toggle, pending;  // both 1 before the action
    };
    auto button = [](ToolMode t) { return [t](ToolsFrame& f) { select_tool(f.s, t); }; };
    // The keys are copied into a vector owned by the returned lambda, because the
    // initializer_list's array does not outlive the call. The lambda then scripts one frame
    // holding those keys and runs it.
    auto keys = [](std::initializer_list<int> k) {
        const std::vector<int> held(k);
        return [held](ToolsFrame& f) {
            InputFrame in;
            in.keys = held;
            script::add(in);
            f.scripted += 1;
            f.run();
        };
    };
    const Case cases[] = {
        {"Copy button", ToolMode::Draw, button(ToolMode::Copy), ToolMode::Copy, 0, 1},
        {"Fill button", ToolMode::Paste, button(ToolMode::Fill), ToolMode::Fill, 1, 0},
        {"Copy button again", ToolMode::Copy, button(ToolMode::Copy), ToolMode::Draw, 1, 1},
        {"Fill button again", ToolMode::Fill, button(ToolMode::Fill), ToolMode::Draw, 1, 1},
        {"Paste button", ToolMode::Copy, button(ToolMode::Paste), ToolMode::Paste, 1, 1},
        {"Solid button", ToolMode::Fill, button(ToolMode::Solid), ToolMode::Solid, 1, 1},
        {"E", ToolMode::Draw, keys({KEY_E}), ToolMode::EyeDrop, 1, 1},
        {"E while eye dropping", ToolMode::EyeDrop, keys({KEY_E}), ToolMode::EyeDrop, 1, 1},
        {"F", ToolMode::Draw, keys({KEY_F}), ToolMode::Fill, 1, 1},
        {"F while filling", ToolMode::Fill, keys({KEY_F}), ToolMode::Fill, 1, 1},
        {"Ctrl+C", ToolMode::Draw, keys({KEY_LCONTROL, KEY_C}), ToolMode::Copy, 1, 1},
        {"Ctrl+C while copying", ToolMode::Copy, keys({KEY_LCONTROL, KEY_C}), ToolMode::Copy, 1, 1},
        {"Ctrl+V", ToolMode::Draw, keys({KEY_LCONTROL, KEY_V}), ToolMode::Paste, 1, 1},
        {"right Control+V", ToolMode::Draw, keys({KEY_RCONTROL, KEY_V}), ToolMode::Draw, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        s.tool = c.start;
        s.clipboard.corner_toggle = 1;
        s.fill_region.pending = 1;
        c.act(*this);
        EXPECT_EQ(s.tool, c.tool);
        EXPECT_EQ(s.clipboard.corner_toggle, c.corner_toggle);
        EXPECT_EQ(s.fill_region.pending, c.pending);
        TearDown();
    }
}

// Door acts on nothing during the press. The release frame both lets go of the button over (2, 3)
// and holds E, which switches to EyeDrop without picking, so current_tile stays 0. Only the next
// click picks 9 and returns to Draw.
TEST_F(ToolsFrame, AToolSelectedByKeyActsFromTheNextClick) {
    doc.map.cell(0, 2, 3).index = 9;
    s.tool = ToolMode::Door;  // acts on nothing while the button is down
    mouse(px(2), px(3), 1, 2);
    InputFrame release;  // E held in the frame that releases the button over the cell
    release.keys = {KEY_E};
    release.mouse_x = px(2);
    release.mouse_y = px(3);
    script::add(release);
    scripted += 1;
    run();
    EXPECT_EQ(s.tool, ToolMode::EyeDrop);  // the view phase ran before the key rows
    EXPECT_EQ(s.current_tile, 0);
    click_cell(2, 3);
    run();
    EXPECT_EQ(s.tool, ToolMode::Draw);
    EXPECT_EQ(s.current_tile, 9);
}

// Cells outside the map are skipped: nothing else in the map changes.
TEST_F(ToolsFrame, CellsOutsideTheMapAreNeverWritten) {
    struct Case {
        const char* name;
        std::function<void(ToolsFrame&)> act;
        std::function<void(Cells& want, const Cells& was)> change;
        int current_tile;  // afterwards
        ToolMode tool;     // afterwards
    };
    auto none = [](Cells&, const Cells&) {};
    // Each case acts on a 10 by 10 two-layer map. px(12) is pixel 200, past the right edge, and
    // negative sx and sy put the pointer left of and above the map. A 3 by 3 paste at (8, 8) and
    // the copy of (8, 8) to (12, 11) both keep only their 2 by 2 part inside the map. The fill
    // clips to columns 7 to 9 and rows 8 to 9. A current layer of 2 or 3 writes nothing, and eye
    // drop there keeps tile 4.
    const Case cases[] = {
        {"draw and erase beyond the right and bottom edges",
         [](ToolsFrame& f) {
             f.mouse(px(12), px(3), 1);
             f.mouse(px(3), px(11), 1);
             f.mouse(px(14), px(11), 2);
         },
         none, 0, ToolMode::Draw},
        {"draw left of and above the map",
         [](ToolsFrame& f) {
             f.s.sx = -160;
             f.s.sy = -80;
             f.mouse(8, 8, 1);
             f.mouse(8, 100, 1);
             f.mouse(100, 8, 2);
         },
         none, 0, ToolMode::Draw},
        {"solid beyond the edges",
         [](ToolsFrame& f) {
             select_tool(f.s, ToolMode::Solid);
             f.mouse(px(12), px(3), 1);
             f.mouse(px(3), px(11), 2);
         },
         none, 0, ToolMode::Solid},
        {"eye drop outside picks nothing and stays",
         [](ToolsFrame& f) {
             select_tool(f.s, ToolMode::EyeDrop);
             f.click_cell(12, 3);
         },
         none, 0, ToolMode::EyeDrop},
        {"paste running past the edge",
         [](ToolsFrame& f) {
             select_tool(f.s, ToolMode::Copy);
             f.click_cell(0, 0);
             f.click_cell(2, 2);
             f.hold({KEY_LCONTROL, KEY_V});
             f.click_cell(8, 8);
         },
         [](Cells& w, const Cells& was) {
             for (int k = 0; k < 2; ++k)
                 for (int i = 0; i < 2; ++i)
                     for (int j = 0; j < 2; ++j) at(w, k, 8 + i, 8 + j) = at(was, k, i, j);
         },
         0, ToolMode::Paste},
        {"paste from a block running past the edge",
         [](ToolsFrame& f) {
             select_tool(f.s, ToolMode::Copy);
             f.click_cell(8, 8);
             f.click_cell(12, 11);
             f.hold({KEY_LCONTROL, KEY_V});
             f.click_cell(0, 0);
         },
         [](Cells& w, const Cells& was) {
             for (int k = 0; k < 2; ++k)
                 for (int i = 0; i < 2; ++i)
                     for (int j = 0; j < 2; ++j) at(w, k, i, j) = at(was, k, 8 + i, 8 + j);
         },
         0, ToolMode::Paste},
        {"paste of a block reaching far beyond the map is skipped at once",
         [](ToolsFrame& f) {
             f.s.clipboard.x1 = f.s.clipboard.y1 = -1000000;  // corners a scrolled-away view can set
             f.s.clipboard.x2 = f.s.clipboard.y2 = 1000000;
             f.hold({KEY_LCONTROL, KEY_V});
             f.click_cell(0, 0);
         },
         none, 0, ToolMode::Paste},
        {"fill clipped to the map",
         [](ToolsFrame& f) {
             f.s.current_tile = 9;
             f.hold({KEY_F});
             f.click_cell(7, 8);
             f.click_cell(13, 11);
         },
         [](Cells& w, const Cells&) {
             for (int i = 7; i <= 9; ++i)
                 for (int j = 8; j <= 9; ++j) at(w, 0, i, j).index = 9;
         },
         9, ToolMode::Fill},
        {"current layer out of range",
         [](ToolsFrame& f) {
             f.s.current_layer = 3;
             f.s.current_tile = 4;
             f.mouse(px(1), px(1), 1);
             f.mouse(px(2), px(1), 2);
             f.mouse(px(2), px(1), 0);
             f.hold({KEY_F});
             f.click_cell(1, 1);
             f.click_cell(3, 3);
             f.hold({KEY_E});
             f.click_cell(2, 2);
         },
         none, 4, ToolMode::EyeDrop},
        {"single-layer paste to a layer out of range",
         [](ToolsFrame& f) {
             f.s.draw_all_layers = false;
             select_tool(f.s, ToolMode::Copy);
             f.click_cell(0, 0);
             f.click_cell(2, 2);
             f.run();
             f.s.current_layer = 2;
             f.hold({KEY_LCONTROL, KEY_V});
             f.click_cell(4, 4);
         },
         none, 0, ToolMode::Paste},
    };
    // The expectation is built from the snapshot before act runs. The final run() plays whatever
    // frames the case queued.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        doc.map.set_size(2, 10, 10);
        fill_pattern(doc.map);
        const Cells was = cells_of(doc.map);
        Cells want = was;
        c.change(want, was);
        c.act(*this);
        run();
        expect_tiles(doc.map, want);
        EXPECT_EQ(s.current_tile, c.current_tile);
        EXPECT_EQ(s.tool, c.tool);
        TearDown();
    }
}
