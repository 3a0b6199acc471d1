#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/editor.h"
#include "app/startup.h"
#include "edit/editor_state.h"
#include "edit/toolbar.h"
#include "ui/minimaps.h"
#include "edit/map_edit.h"
#include "platform/display.h"
#include "tests/support/editor_fixture.h"
#include "tests/support/scratch_dir.h"
#include "ui/text_entry.h"

namespace {

class EditorFrame : public EditorTest {
protected:
    // Runs one frame per scripted input frame.
    void run_frames(int n) {
        for (int i = 0; i < n; ++i) run_editor_frame(s, doc);
    }
};

}  // namespace

TEST_F(EditorFrame, StartsWithTheDefaultState) {
    EXPECT_EQ(s.sx, 0);
    EXPECT_EQ(s.sy, 0);
    EXPECT_EQ(s.current_tile, 0);
    EXPECT_EQ(s.current_layer, 0);
    EXPECT_TRUE(s.draw_all_layers && s.show_grid && s.show_toolbar);
    EXPECT_EQ(s.view_w, 240);
    EXPECT_EQ(s.view_h, 192);
    EXPECT_EQ(s.tool, ToolMode::Draw);
}

TEST_F(EditorFrame, KeysOfSeveralRowsAllRunInTableOrder) {
    struct Case {
        std::initializer_list<int> keys;
        bool grid, toolbar;
        ToolMode tool;
    };
    const Case cases[] = {
        {{KEY_H, KEY_S}, true, true, ToolMode::Draw},  // row 17 after row 16
        {{KEY_H}, true, false, ToolMode::Draw},
        {{KEY_1, KEY_2}, false, true, ToolMode::Draw}, // row 11 after row 10
        {{KEY_E, KEY_F}, true, true, ToolMode::Fill},
        {{KEY_LCONTROL, KEY_C, KEY_V}, true, true, ToolMode::Paste},
    };
    for (const Case& c : cases) {
        init_editor_state(s, doc.map);
        script::reset();
        script::hold(c.keys);
        run_frames(1);
        EXPECT_EQ(s.show_grid, c.grid);
        EXPECT_EQ(s.show_toolbar, c.toolbar);
        EXPECT_EQ(s.tool, c.tool);
    }
}

TEST_F(EditorFrame, HideAndShowSetTheViewRectangle) {
    script::hold({KEY_H});
    run_frames(1);
    EXPECT_EQ(s.view_w, 320);
    EXPECT_EQ(s.view_h, 240);
    doc.map.tile_size = 8;  // as a loaded map can leave it
    script::hold({KEY_S});
    run_frames(1);
    EXPECT_EQ(s.view_w, 280);
    EXPECT_EQ(s.view_h, 216);
}

TEST_F(EditorFrame, ClearKeyHonoursOnlyTheLeftControl) {
    doc.map.cell(0, 3, 3).index = 4;
    script::hold({KEY_LCONTROL, KEY_C});
    run_frames(1);
    EXPECT_EQ(doc.map.cell(0, 3, 3).index, 4);
    EXPECT_EQ(s.tool, ToolMode::Copy);

    s.tool = ToolMode::Draw;
    script::hold({KEY_RCONTROL, KEY_C});
    run_frames(1);
    EXPECT_EQ(doc.map.cell(0, 3, 3).index, -1);
    EXPECT_EQ(s.tool, ToolMode::Draw);
}

TEST_F(EditorFrame, HeldArrowScrollsOneTilePerFrameUpToTheLimit) {
    script::hold({KEY_RIGHT}, 40);
    script::hold({KEY_DOWN, KEY_LEFT}, 3);
    run_frames(3);
    EXPECT_EQ(s.sx, 48);
    run_frames(37);
    EXPECT_EQ(s.sx, 480);
    run_frames(3);
    EXPECT_EQ(s.sx, 432);
    EXPECT_EQ(s.sy, 48);
}

TEST_F(EditorFrame, DrawsTheMapGridAndToolbar) {
    doc.map.cell(0, 1, 1).index = 3;
    script::mouse(100, 300, 0);  // pointer off the view
    run_frames(1);
    EXPECT_EQ(pixel(0, 5), kInk);    // grid
    EXPECT_EQ(pixel(5, 5), kBackground);
    EXPECT_EQ(pixel(250, 230), kPanelColour);  // right panel
    EXPECT_EQ(script::presents_with_pointer(), 1);
}

TEST_F(EditorFrame, TheTiledProfilesViewMarksDoorCellsAndTheClassicViewDoesNot) {
    doc.map.cell(1, 2, 2).flags[1] = true;  // a door as the map file may hold it, on layer 1
    script::mouse(100, 300, 0);
    run_frames(1);
    EXPECT_TRUE(all_pixels(33, 33, 47, 47, kBackground));  // the cell inside the grid's lines
    s.keys = KeyProfile::tiled;
    script::mouse(100, 300, 0);
    run_frames(1);
    EXPECT_TRUE(all_pixels(44, 42, 46, 46, kInk));
}

// Frames that close the tile picker with a click: the press is seen on two polls, the release
// on the third.
void close_picker_with_click(std::initializer_list<int> keys) {
    for (int b : {1, 1, 0}) {
        InputFrame f;
        f.keys = keys;
        f.mouse_x = 40, f.mouse_y = 25, f.mouse_b = b;
        script::add(f);
    }
}

TEST_F(EditorFrame, RowsAfterAScreenSeeTheKeysAsItLeftThem) {
    doc.map.cell(0, 3, 3).index = 4;
    script::hold({KEY_T});  // the picker opens with Ctrl up
    close_picker_with_click({KEY_LCONTROL, KEY_C});
    script::hold({KEY_LCONTROL, KEY_C});  // the rest of the frame
    script::hold({});
    run_frames(1);
    EXPECT_EQ(s.current_tile, 63);
    EXPECT_EQ(doc.map.cell(0, 3, 3).index, 4);  // C with Ctrl does not clear
    EXPECT_EQ(s.tool, ToolMode::Copy);
}

TEST_F(EditorFrame, SaveWithTheToolbarHiddenAndSStillHeldShowsItAgain) {
    ScratchDir dir;
    ASSERT_FALSE(dir.path().empty());
    const std::string file = dir / "m.map";
    std::snprintf(entry_text, sizeof entry_text, "%s", file.c_str());
    s.show_toolbar = false;
    fit_view_to_screen(s);
    script::hold({KEY_LCONTROL, KEY_S});
    script::hold({KEY_ENTER, KEY_S});  // the prompt ends with S still down
    script::hold({});
    run_frames(1);
    EXPECT_TRUE(s.show_toolbar);
    EXPECT_EQ(s.view_w, 240);
    EXPECT_EQ(unlink(file.c_str()), 0);
}

TEST_F(EditorFrame, LoadingFewerLayersBringsTheCurrentLayerBackAndKeepsTheViewSize) {
    ScratchDir dir;
    ASSERT_FALSE(dir.path().empty());
    const std::string file = dir / "one-layer.map";
    FILE* f = std::fopen(file.c_str(), "w");
    std::fputs("2\n1\n1\n8\n5 0 0 6 0 0 ", f);
    std::fclose(f);
    std::snprintf(entry_text, sizeof entry_text, "%s", file.c_str());
    s.current_layer = 1;
    script::hold({KEY_LCONTROL, KEY_L});
    script::hold({KEY_ENTER});
    script::hold({KEY_S});
    script::hold({});
    run_frames(1);
    EXPECT_EQ(doc.map.layers, 1);
    EXPECT_EQ(s.current_layer, 0);
    EXPECT_EQ(s.view_w, 240);  // follows the new tile size only once S is pressed
    run_frames(1);
    EXPECT_EQ(s.view_w, 280);
    EXPECT_EQ(s.view_h, 216);
}

class EditorProcess : public ::testing::Test {
protected:
    Document doc;
    void SetUp() override { reset_globals(); }
    void TearDown() override { reset_globals(); }
};

TEST_F(EditorProcess, EscapeAtTheFirstFrameEndsWithOne) {
    script::hold({KEY_ENTER, KEY_ESC});  // welcome skipped, then Escape at the top of the loop
    EXPECT_EQ(run_editor(doc), 1);
    EXPECT_EQ(script::presents(), 0);
    EXPECT_EQ(datafile, nullptr);
    ASSERT_EQ(script::palettes().size(), 3u);  // the editor's, the welcome screen's, the editor's
    EXPECT_EQ(script::palettes()[1][1].b, 63);
    DATAFILE* data = load_datafile("data.dat");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::memcmp(script::palettes()[0].data(), data[1].dat, sizeof(PALETTE)), 0);
    EXPECT_EQ(std::memcmp(script::palettes()[2].data(), data[1].dat, sizeof(PALETTE)), 0);
    unload_datafile(data);
}

TEST_F(EditorProcess, RunsFramesUntilEscape) {
    script::hold({KEY_ENTER});
    script::hold({}, 2);
    script::quit();
    EXPECT_EQ(run_editor(doc), 1);
    EXPECT_EQ(script::presents(), 3);
}

TEST_F(EditorProcess, EscapeThatClosedThePickerEndsTheEditorAtTheNextFrame) {
    script::hold({KEY_ENTER, KEY_T});  // welcome skipped; the first frame opens the picker
    script::hold({KEY_ESC}, 2);        // the picker closes; its frame ends
    EXPECT_EQ(run_editor(doc), 1);
    EXPECT_EQ(script::presents(), 3);  // two picker iterations and the one editor frame
}

TEST_F(EditorProcess, EscapeThatLeftTheTiledProfilesPickerIsNoQuit) {
    script::hold({KEY_ENTER, KEY_LSHIFT, KEY_T});
    script::hold({KEY_ESC}, 2);  // the picker returns once Escape is up
    script::hold({});
    script::hold({KEY_LCONTROL, KEY_Q});  // the tiled profile's quit
    EditorOptions options;
    options.keys = KeyProfile::tiled;
    EXPECT_EQ(run_editor(doc, options), 1);
    EXPECT_EQ(script::presents(), 5);  // the picker's iteration, two while Escape is held, two frames
}

using EditorDeathTest = EditorProcess;

TEST_F(EditorDeathTest, WithoutDatafileExitsWith255BeforeAnyPalette) {
    ScratchDir dir;
    ASSERT_FALSE(dir.path().empty());
    EXPECT_EXIT(
        {
            if (chdir(dir.path().c_str()) != 0) std::exit(9);
            script::hold({KEY_ENTER, KEY_ESC});
            run_editor(doc);
            std::exit(script::palettes().empty() ? 0 : 8);
        },
        ::testing::ExitedWithCode(255), "");
}

TEST_F(EditorDeathTest, UnusableDatafileExitsWith255) {
    ScratchDir dir;
    ASSERT_FALSE(dir.path().empty());
    const std::string file = dir / "data.dat";
    FILE* f = fopen(file.c_str(), "wb");
    fputs("not a datafile", f);
    fclose(f);
    EXPECT_EXIT(
        {
            if (chdir(dir.path().c_str()) != 0) std::exit(9);
            script::hold({KEY_ENTER, KEY_ESC});
            run_editor(doc);
        },
        ::testing::ExitedWithCode(255), "");
}

TEST_F(EditorDeathTest, FailedGraphicsModeSaysWhyAndExitsWithTwo) {
    EXPECT_EXIT(
        {
            script::fail_graphics(true);
            run_editor(doc);
        },
        ::testing::ExitedWithCode(kExitNoGraphics), "cannot open the 320x240 8-bit screen");
}
