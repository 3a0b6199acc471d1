// The tiled key profile through the editor's frames: Tiled's tool keys, the drag selection with
// Ctrl+C and Ctrl+V, Escape that cancels and never quits, Ctrl+S that saves at once, the save-as
// and load prompts that start with the map's name, and Ctrl+Q that asks once about unsaved
// changes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/editor.h"
#include "app/help_lines.h"
#include "app/key_commands.h"
#include "edit/editor_state.h"
#include "edit/map_edit.h"
#include "edit/toolbar.h"
#include "map/map_file.h"
#include "platform/stop_signal.h"
#include "tests/support/editor_fixture.h"
#include "tests/support/file_bytes.h"
#include "tests/support/scratch_dir.h"
#include "ui/help_screen.h"
#include "ui/text_entry.h"

namespace {

constexpr int kCtrl = KEY_LCONTROL, kShift = KEY_LSHIFT;
constexpr int kParkX = 300, kParkY = 230;  // on the panel, off the view

int px(int c) { return c * 16 + 8; }  // centre pixel of a cell at offset 0

std::vector<int> typed(const std::string& text) {
    std::vector<int> codes;
    for (char c : text) codes.push_back(script::press_code(KEY_A, c));
    return codes;
}
const int kBackspace = script::press_code(KEY_BACKSPACE, '\b');

// The file prompt's box has its corner at (5, 5), where the view shows the background.
bool prompt_shown(BITMAP* b) { return getpixel(b, 5, 5) == kInk && getpixel(b, 6, 6) == kPanelColour; }

class TiledKeys : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        s.keys = KeyProfile::tiled;
    }
    // One frame a list of held keys, the mouse parked.
    void frames(const std::vector<std::vector<int>>& keys) {
        for (const auto& k : keys) add(k);
        run();
    }
    void add(const std::vector<int>& keys, std::vector<int> presses = {}) {
        InputFrame f;
        f.keys = keys;
        f.presses = std::move(presses);
        f.mouse_x = kParkX, f.mouse_y = kParkY;
        script::add(f);
        ++scripted;
    }
    // The left button down on cell (x0, y0), moved to (x1, y1), let go there.
    void drag(int x0, int y0, int x1, int y1) {
        mouse(px(x0), px(y0), 1);
        mouse(px(x1), px(y1), 1);
        mouse(px(x1), px(y1), 0);
        mouse(kParkX, kParkY, 0);
        run();
    }
    int cell(int x, int y, int layer = 0) { return doc.map.cell(layer, x, y).index; }
};

}  // namespace

TEST_F(TiledKeys, TiledsToolKeysChooseTheirToolsAndClassicsOwnKeysAreNoRowsHere) {
    const struct {
        const char* what;
        std::vector<int> keys;
        ToolMode before, after;
    } cases[] = {
        {"B, no block copied: Draw", {KEY_B}, ToolMode::Fill, ToolMode::Draw},
        {"F: the bucket", {KEY_F}, ToolMode::Draw, ToolMode::Bucket},
        {"E: the eraser", {KEY_E}, ToolMode::Draw, ToolMode::Eraser},
        {"R: rectangle select", {KEY_R}, ToolMode::Draw, ToolMode::Copy},
        {"P: the rectangle fill", {KEY_P}, ToolMode::Draw, ToolMode::Fill},
        {"V: no stamp key here", {KEY_V}, ToolMode::Draw, ToolMode::Draw},
        {"Ctrl+C copies, choosing no tool", {kCtrl, KEY_C}, ToolMode::Draw, ToolMode::Draw},
        {"Ctrl+V with nothing copied", {kCtrl, KEY_V}, ToolMode::Bucket, ToolMode::Bucket},
        {"Escape changes no tool", {KEY_ESC}, ToolMode::Bucket, ToolMode::Bucket},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        s.tool = c.before;
        frames({{}, c.keys, c.keys});
        EXPECT_EQ(s.tool, c.after);
    }

    doc.map.cell(0, 3, 3).index = 7;
    const int view_w = s.view_w;
    frames({{}, {KEY_C}, {KEY_S}, {KEY_1}, {KEY_2}, {KEY_H}, {}});
    EXPECT_EQ(cell(3, 3), 7);  // C is no clear
    EXPECT_TRUE(s.show_grid && s.show_toolbar);
    EXPECT_EQ(s.view_w, view_w);
    EXPECT_EQ(doc.history.size(), 0u);
}

TEST_F(TiledKeys, CtrlGTabAndShiftTabTurnTheGridTheToolbarAndTheGuidesOncePerPress) {
    frames({{kCtrl, KEY_G}, {kCtrl, KEY_G}});
    EXPECT_FALSE(s.show_grid);
    frames({{}, {kCtrl, KEY_G}});
    EXPECT_TRUE(s.show_grid);
    frames({{}, {KEY_TAB}, {KEY_TAB}});
    EXPECT_FALSE(s.show_toolbar);
    EXPECT_EQ(s.view_w, 320);
    EXPECT_FALSE(s.guides);
    frames({{}, {KEY_TAB}});
    EXPECT_TRUE(s.show_toolbar);
    EXPECT_EQ(s.view_w, 240);
    frames({{}, {kShift, KEY_TAB}, {kShift, KEY_TAB}});
    EXPECT_TRUE(s.guides);
    EXPECT_TRUE(s.show_toolbar);
}

TEST_F(TiledKeys, TheEraserErasesWithTheLeftButton) {
    doc.map.cell(0, 2, 2).index = 5;
    frames({{KEY_E}});
    mouse(px(2), px(2), 1);
    mouse(px(2), px(2), 0);
    run();
    EXPECT_EQ(cell(2, 2), -1);
    EXPECT_EQ(doc.history.size(), 1u);
    ASSERT_FALSE(script::titles().empty());
    EXPECT_EQ(script::titles().back(), "new map* - tilemap [Eraser]");
}

TEST_F(TiledKeys, TAndShiftTOpenTheTerrainAndTheTilePickers) {
    add({KEY_T});
    add({KEY_T});             // still held as the picker opens
    click(60, 14 + 18 + 8);   // its second entry: dirt
    mouse(kParkX, kParkY, 0, 2);
    run();
    EXPECT_EQ(s.tool, ToolMode::Terrain);
    EXPECT_EQ(s.terrain.terrain, 2);

    add({kShift, KEY_T});
    click(3 * 16 + 3, 12 + 2 * 16 + 3);  // the full-size picker: column 3, row 2 below its band
    mouse(kParkX, kParkY, 0, 2);
    run();
    EXPECT_EQ(s.current_tile, 63);
}

// As Tiled has it: R's drag selects, Ctrl+C takes the cells as they are, Ctrl+V makes them the
// stamp, a click lays them; B paints with that block until a tile is picked.
TEST_F(TiledKeys, RDragsASelectionCtrlCCopiesItAndCtrlVMakesItTheStampAClickLays) {
    doc.map.cell(0, 1, 1).index = 5;
    doc.map.cell(0, 2, 1).index = 6;
    frames({{KEY_R}});
    drag(2, 1, 1, 1);  // right to left: the same block
    EXPECT_TRUE(s.select.made);
    EXPECT_EQ(s.clipboard.x1, 1);
    EXPECT_EQ(s.clipboard.x2, 2);
    EXPECT_EQ(s.clipboard.y1, 1);
    EXPECT_EQ(s.clipboard.y2, 1);
    EXPECT_EQ(cell(1, 1), 5);  // selecting changes no cell
    frames({{}, {kCtrl, KEY_C}});
    EXPECT_EQ(s.title.result, "copied 2x1");
    doc.map.cell(0, 1, 1).index = 9;  // the copy is what the cells were at Ctrl+C
    frames({{}, {kCtrl, KEY_V}});
    EXPECT_EQ(s.tool, ToolMode::Stamp);
    mouse(px(5), px(5), 1);
    mouse(px(5), px(5), 0);
    mouse(kParkX, kParkY, 0);
    run();
    EXPECT_EQ(cell(5, 5), 5);
    EXPECT_EQ(cell(6, 5), 6);
    EXPECT_EQ(doc.history.size(), 1u);

    frames({{}, {KEY_E}, {}, {KEY_B}});
    EXPECT_EQ(s.tool, ToolMode::Stamp);  // the brush is still the block
    add({kShift, KEY_T});
    click(3 * 16 + 3, 12 + 2 * 16 + 3);  // the full-size picker: column 3, row 2 below its band  // a tile picked: the brush is that tile
    mouse(kParkX, kParkY, 0, 2);
    run();
    EXPECT_EQ(s.tool, ToolMode::Draw);
    frames({{}, {KEY_B}});
    EXPECT_EQ(s.tool, ToolMode::Draw);

    // A drag whose release another tool saw leaves the next drag its own.
    frames({{KEY_R}});
    mouse(px(1), px(1), 1);
    InputFrame eraser;
    eraser.keys = {KEY_E};
    eraser.mouse_x = px(2), eraser.mouse_y = px(2), eraser.mouse_b = 1;
    script::add(eraser);
    ++scripted;
    mouse(px(2), px(2), 0);
    run();
    frames({{KEY_R}});
    drag(4, 4, 5, 6);
    EXPECT_EQ(s.clipboard.x1, 4);
    EXPECT_EQ(s.clipboard.y1, 4);
    EXPECT_EQ(s.clipboard.x2, 5);
    EXPECT_EQ(s.clipboard.y2, 6);
}

TEST_F(TiledKeys, EscapeEndsAPendingCornerOrADragAndNeverQuits) {
    frames({{KEY_P}});
    click(px(1), px(1));
    run();
    EXPECT_EQ(s.fill_region.pending, 1);
    frames({{KEY_ESC}, {}});
    EXPECT_EQ(s.fill_region.pending, 0);
    click(px(3), px(3));  // a first corner again: nothing filled
    run();
    EXPECT_EQ(s.fill_region.pending, 1);
    EXPECT_EQ(doc.history.size(), 0u);

    frames({{KEY_R}});
    drag(1, 1, 3, 3);
    mouse(px(5), px(5), 1);  // a second drag, cancelled while the button is down
    mouse(px(7), px(6), 1);
    InputFrame escape;
    escape.keys = {KEY_ESC};
    escape.mouse_x = px(8), escape.mouse_y = px(8), escape.mouse_b = 1;
    script::add(escape);
    ++scripted;
    mouse(px(9), px(9), 1);
    mouse(px(9), px(9), 0);
    run();
    EXPECT_EQ(s.clipboard.x1, 1);
    EXPECT_EQ(s.clipboard.y1, 1);
    EXPECT_EQ(s.clipboard.x2, 3);
    EXPECT_EQ(s.clipboard.y2, 3);
    EXPECT_TRUE(s.select.made);
}

// ---- saving and loading ----

class TiledFiles : public TiledKeys {
protected:
    ScratchDir scratch;
    std::string here;
    void SetUp() override {
        TiledKeys::SetUp();
        ASSERT_FALSE(scratch.path().empty());
        char* cwd = getcwd(nullptr, 0);
        here = cwd;
        std::free(cwd);
        ASSERT_EQ(chdir(scratch.path().c_str()), 0);  // the names typed are here
    }
    void TearDown() override {
        EXPECT_EQ(chdir(here.c_str()), 0);
        TiledKeys::TearDown();
    }
    // level.map as saved, with the map its file.
    std::string saved_level() {
        EXPECT_TRUE(save_map(doc.map, "level.map"));
        note_saved(doc);
        doc.file_name = "level.map";
        return read_file("level.map");
    }
    std::string written(const TileMap& map) {
        EXPECT_TRUE(save_map(map, "expected.tmp"));
        const std::string bytes = read_file("expected.tmp");
        std::filesystem::remove("expected.tmp");
        return bytes;
    }
};

TEST_F(TiledFiles, CtrlSWritesTheMapsFileAtOnceWithNoPrompt) {
    const std::string before = saved_level();
    paint_cell(doc, 0, 4, 4, 3);
    end_stroke(doc);
    bool prompted = false;
    script::on_present([&](int, BITMAP* b) { prompted = prompted || prompt_shown(b); });
    frames({{kCtrl, KEY_S}, {kCtrl, KEY_S}, {}});
    EXPECT_FALSE(prompted);
    const std::string after = read_file("level.map");
    EXPECT_NE(after, before);
    EXPECT_EQ(after, written(doc.map));
    EXPECT_EQ(names_in(scratch.path()), std::set<std::string>{"level.map"});
    EXPECT_FALSE(unsaved_changes(doc));
    EXPECT_EQ(s.title.result, "saved level.map");
}

// The keys pressed in the editor are queued as typing; none of them reaches the prompt.
TEST_F(TiledFiles, CtrlSWithoutAFileAsksForANameThatStartsEmpty) {
    add({KEY_G}, typed("g"));
    add({}, typed("t"));
    add({KEY_ESC});  // the terrain picker left
    add({});
    add({kCtrl, KEY_S});
    add({}, typed("a.map"));
    add({KEY_ENTER});
    add({});
    run();
    EXPECT_EQ(doc.file_name, "a.map");
    EXPECT_EQ(names_in(scratch.path()), std::set<std::string>{"a.map"});
    EXPECT_EQ(read_file("a.map"), written(doc.map));
    EXPECT_EQ(script::queued(), 0);
}

TEST_F(TiledFiles, CtrlShiftSAsksWithTheMapsNameAndEscapeLeavesEverythingAsItWas) {
    const std::string before = saved_level();
    paint_cell(doc, 0, 4, 4, 3);
    end_stroke(doc);
    add({kCtrl, kShift, KEY_S}, typed("x"));
    add({}, typed("junk"));
    add({KEY_ESC});
    add({});
    run();
    EXPECT_EQ(read_file("level.map"), before);
    EXPECT_EQ(names_in(scratch.path()), std::set<std::string>{"level.map"});
    EXPECT_EQ(doc.file_name, "level.map");
    EXPECT_TRUE(unsaved_changes(doc));

    add({kCtrl, kShift, KEY_S});
    add({}, {kBackspace, kBackspace, kBackspace, kBackspace});
    add({}, typed("2.map"));
    add({KEY_ENTER});
    add({});
    run();
    EXPECT_EQ(doc.file_name, "level2.map");
    EXPECT_EQ(read_file("level.map"), before);
    EXPECT_EQ(read_file("level2.map"), written(doc.map));
    EXPECT_FALSE(unsaved_changes(doc));
}

TEST_F(TiledFiles, CtrlLAsksWithTheMapsNameAndEscapeLoadsNothing) {
    saved_level();
    doc.map.cell(0, 4, 4).index = 3;
    const TileMap edited = doc.map;
    frames({{kCtrl, KEY_L}, {}, {KEY_ESC}, {}});
    EXPECT_TRUE(doc.map == edited);
    frames({{kCtrl, KEY_L}, {}, {KEY_ENTER}, {}});  // its own name, at once: the file as saved
    EXPECT_EQ(cell(4, 4), -1);
    EXPECT_EQ(s.title.result, "loaded level.map");
    bool prompted = false;
    script::on_present([&](int, BITMAP* b) { prompted = prompted || prompt_shown(b); });
    frames({{kCtrl, KEY_O}, {}, {KEY_ESC}, {}});  // Tiled's open: the same prompt
    EXPECT_TRUE(prompted);
    EXPECT_EQ(cell(4, 4), -1);
}

// ---- quitting ----

class TiledQuit : public ::testing::Test {
protected:
    ScratchDir scratch;
    std::string old_state;
    bool had_state = false;
    Document doc;
    void SetUp() override {
        reset_globals();
        if (const char* v = std::getenv("XDG_STATE_HOME")) old_state = v, had_state = true;
        setenv("XDG_STATE_HOME", (scratch.path() + "/state").c_str(), 1);
    }
    void TearDown() override {
        if (had_state)
            setenv("XDG_STATE_HOME", old_state.c_str(), 1);
        else
            unsetenv("XDG_STATE_HOME");
        reset_globals();
    }
    // The editor run to its end on the scripted frames: the frames it used.
    int run_tiled() {
        EditorOptions options;
        options.keys = KeyProfile::tiled;
        testing::internal::CaptureStderr();
        EXPECT_EQ(run_editor(doc, options), 1);
        testing::internal::GetCapturedStderr();
        return script::frame_index();
    }
    static void start(bool change) {
        script::hold({KEY_ENTER});  // leaves the welcome screen
        if (!change) return;
        script::mouse(px(1), px(1), 1);
        script::mouse(px(1), px(1), 0);
    }
    bool kept_a_copy() { return std::filesystem::exists(scratch.path() + "/state/tilemap"); }
};

TEST_F(TiledQuit, CtrlQQuitsAtOnceWithoutChangesAndAsksOnceWithThem) {
    const struct {
        const char* what;
        bool change;
        int idle;  // frames between the first press and the second
        int used;  // the frames the editor ran
    } cases[] = {
        {"no change: the first quits", false, 1, 4},
        {"a change: the second quits", true, 1, 8},
        {"the question lapsed: the second asks again, the third quits", true, 241, 250},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reset_globals();
        start(c.change);
        script::hold({KEY_ESC}, 2);  // cancels; never quits
        script::hold({kCtrl, KEY_Q});
        script::hold({}, c.idle);
        script::hold({kCtrl, KEY_Q});
        script::hold({});
        script::hold({kCtrl, KEY_Q});
        script::hold({});
        EXPECT_EQ(run_tiled(), c.used);
        const std::vector<std::string>& titles = script::titles();
        const bool asked = std::find(titles.begin(), titles.end(),
                                     "new map* - tilemap: unsaved changes: Ctrl+Q or close again to quit, "
                                     "keeping a recovery copy") != titles.end();
        EXPECT_EQ(asked, c.change);
        EXPECT_EQ(kept_a_copy(), c.change);
        std::filesystem::remove_all(scratch.path() + "/state");
    }
}

// The window's close button asks as Ctrl+Q does; a signal ends the editor at once.
TEST_F(TiledQuit, TheCloseButtonAsksOnceAboutUnsavedChangesAndASignalDoesNot) {
    for (const int stop : {kWindowClosed, SIGTERM}) {
        SCOPED_TRACE(stop);
        reset_globals();
        start(true);
        script::hold({}, 6);
        int presents = 0;
        script::on_present([&](int, BITMAP*) {
            if (++presents == 4 || presents == 6) stop_signal = stop;
        });
        const int used = run_tiled();
        EXPECT_EQ(used, stop == kWindowClosed ? 6 : 4);
        EXPECT_TRUE(kept_a_copy());
        std::filesystem::remove_all(scratch.path() + "/state");
    }
}

TEST_F(TiledQuit, TheQuestionShowsInABoxOverTheView) {
    start(true);
    script::hold({kCtrl, KEY_Q});
    script::hold({});
    std::vector<bool> boxed;  // inside the box's top-left corner, where the view is background
    script::on_present([&](int, BITMAP* b) { boxed.push_back(getpixel(b, 28, 77) == kPanelColour); });
    script::hold({kCtrl, KEY_Q});
    run_tiled();
    EXPECT_EQ(boxed, (std::vector<bool>{false, false, false, true, true, true}));
}

// ---- the help ----

TEST_F(TiledKeys, F1ShowsTheTiledProfilesKeys) {
    bool heading = false;
    script::on_present([&](int n, BITMAP* b) {
        if (n != 0) return;
        BITMAP* want = create_bitmap_ex(8, kScreenW, 9);
        clear_to_color(want, kBackground);
        textout_ex(want, font, "Keys: tiled profile (Ctrl: left Control)", 0, 0, kInk, -1);
        heading = true;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < kScreenW; ++x) heading = heading && getpixel(b, x, 14 + y) == getpixel(want, x, y);
        destroy_bitmap(want);
    });
    frames({{KEY_F1}, {}, {KEY_ESC}, {}, {}});
    EXPECT_TRUE(heading);
}

TEST(TiledHelp, ListsTheTiledRowsUnderAHeadingThatSaysSoAndNoEscapeToQuit) {
    std::vector<std::string> labels;
    for (const KeyCommand& k : key_commands(KeyProfile::tiled)) labels.push_back(key_label(k));
    for (const char* want : {"B", "F", "E", "T", "Shift+T", "R", "Ctrl+C", "Ctrl+V", "P", "Ctrl+G", "Tab",
                             "Shift+Tab", "Ctrl+S", "Ctrl+Shift+S", "Ctrl+L", "Ctrl+O", "Escape", "Ctrl+Q",
                             "X", "Shift+Z", "Ctrl+Z", "[", "L", "G", "M", "F1"})
        EXPECT_EQ(std::count(labels.begin(), labels.end(), want), 1) << want;
    for (const char* gone : {"C", "V", "S", "H", "1", "2"})
        EXPECT_EQ(std::count(labels.begin(), labels.end(), gone), 0) << gone;

    for (int columns : {kHelpColumns, 79}) {
        SCOPED_TRACE(columns);
        const std::vector<std::string> lines = help_lines(columns, KeyProfile::tiled);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0], "Keys: tiled profile (Ctrl: left Control)");
        for (const std::string& line : lines) EXPECT_LE(line.size(), size_t(columns)) << line;
        const auto escape = [](const std::string& l) { return l.rfind("Escape ", 0) == 0; };
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(), escape), 1);  // the row that cancels, no quit key
    }
    const std::vector<ButtonHelp> buttons = toolbar_help(KeyProfile::tiled);
    const auto copy = [](const ButtonHelp& b) {
        return std::string(b.caption) == "Copy" && std::string(b.does) == "rectangle select tool, as R";
    };
    EXPECT_NE(std::find_if(buttons.begin(), buttons.end(), copy), buttons.end());
}
