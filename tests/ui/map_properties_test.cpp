#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "edit/editor_state.h"
#include "edit/document.h"
#include "edit/properties_command.h"
#include "platform/display.h"
#include "tests/support/test_display.h"
#include "ui/map_properties.h"
#include "ui/mouse_clicks.h"
#include "ui/text_entry.h"

namespace {

// Points inside the dialog's buttons.
constexpr int kWidthX = 30, kWidthY = 15;
constexpr int kHeightX = 30, kHeightY = 40;
constexpr int kLayersX = 30, kLayersY = 65;
constexpr int kCloseX = 30, kCloseY = 190;

std::vector<int> codes_of(const std::string& text) {
    std::vector<int> codes;
    for (char c : text) codes.push_back(script::press_code(0, c));
    return codes;
}

// Left button pressed over a width or height button with `text` typed: the prompt opens in
// that frame, takes one character per iteration, and Enter is held once it has them all.
void press_and_type(int x, int y, const std::string& text) {
    InputFrame f;
    f.mouse_x = x;
    f.mouse_y = y;
    f.mouse_b = 1;
    f.presses = codes_of(text);
    script::add(f);
    script::mouse(x, y, 0, int(text.size()) - 1);
    script::hold({KEY_ENTER});
}

// A click on Layers (down, down, up) with `text` typed into the prompt it opens.
void click_and_type(const std::string& text) {
    script::mouse(kLayersX, kLayersY, 1, 2);
    InputFrame up;
    up.mouse_x = kLayersX;
    up.mouse_y = kLayersY;
    up.presses = codes_of(text);
    script::add(up);
    script::mouse(kLayersX, kLayersY, 0, int(text.size()) - 1);
    script::hold({KEY_ENTER});
}

void close_dialog() { script::click(kCloseX, kCloseY); }

bool same_cells(const std::vector<Tile>& a, const std::vector<Tile>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Tile& p, const Tile& q) {
        return p.index == q.index && p.flags[0] == q.flags[0] && p.flags[1] == q.flags[1];
    });
}

// Centred on x = 75 as "%d" is.
void expect_value_in(BITMAP* bmp, int value, int y) {
    const std::string s = std::to_string(value);
    expect_text(bmp, s.c_str(), 75 - 4 * int(s.size()), y, kBackground);
}

class MapProperties : public DisplayTest {
protected:
    Document doc;
    std::vector<BITMAP*> shots;  // every frame presented
    void SetUp() override {
        DisplayTest::SetUp();
        restart_script();
    }
    void TearDown() override {
        for (BITMAP* b : shots) destroy_bitmap(b);
        DisplayTest::TearDown();
    }
    void restart_script() {
        script::reset();
        for (BITMAP* b : shots) destroy_bitmap(b);
        shots.clear();
        script::on_present([this](int, BITMAP* b) {
            shots.push_back(create_bitmap_ex(8, kScreenW, kScreenH));
            blit(b, shots.back(), 0, 0, 0, 0, kScreenW, kScreenH);
        });
    }
    // The dialog, then the size it shows applied through the editor's write path.
    void resize_through_the_dialog() {
        EditorState state;
        resize_through_dialog(state, doc);
    }
    // Every cell's index is its element number, so moves within the grid show.
    void number_cells() {
        for (size_t e = 0; e < doc.map.tiles.size(); ++e) doc.map.tiles[e].index = int16_t(e);
    }
};

}  // namespace

TEST_F(MapProperties, LayerCountsAboveFourAreDroppedAtOnce) {
    const struct { const char* typed; int shown, layers; } cases[] = {{"6", 2, 2}, {"4", 4, 4}};
    for (const auto& c : cases) {
        doc = Document();
        restart_script();
        click_and_type(c.typed);
        close_dialog();
        resize_through_the_dialog();
        // Frames: press, press, the prompt, the frame that ran it, then the close click.
        ASSERT_EQ(shots.size(), 7u);
        expect_value_in(shots[3], c.shown, 60);
        EXPECT_EQ(doc.map.layers, c.layers);
        EXPECT_EQ(doc.map.tiles.size(), size_t(c.layers) * 2500);
    }
}

TEST_F(MapProperties, MovingOntoCloseWhileTheLayersPromptRunsCloses) {
    script::mouse(kLayersX, kLayersY, 1, 2);
    InputFrame up;  // the click on Layers opens the prompt
    up.mouse_x = kLayersX;
    up.mouse_y = kLayersY;
    up.presses = codes_of("3");
    script::add(up);
    InputFrame enter;  // Enter with the mouse over Close: the same click now closes
    enter.keys = {KEY_ENTER};
    enter.mouse_x = kCloseX;
    enter.mouse_y = kCloseY;
    script::add(enter);
    resize_through_the_dialog();
    EXPECT_EQ(shots.size(), 4u);
    EXPECT_EQ(doc.map.layers, 3);
}

TEST_F(MapProperties, ShrinkingTheHeightKeepsElementPositions) {
    number_cells();
    press_and_type(kHeightX, kHeightY, "40");
    close_dialog();
    resize_through_the_dialog();
    ASSERT_EQ(doc.map.height, 40);
    ASSERT_EQ(doc.map.tiles.size(), 4000u);
    for (int x = 0; x < 50; ++x)
        for (int y = 0; y < 40; ++y) {
            ASSERT_EQ(doc.map.cell(0, x, y).index, x + 50 * y);  // old layer 0, first 40 rows
            // Layer 1: old layer 0's last 10 rows, then old layer 1's first 30.
            const int old = y < 10 ? x + 50 * (40 + y) : 2500 + x + 50 * (y - 10);
            ASSERT_EQ(doc.map.cell(1, x, y).index, old) << x << "," << y;
        }
}

TEST_F(MapProperties, ClosingWithoutChangesLeavesTheMap) {
    number_cells();
    doc.map.cell(1, 3, 4).flags[0] = true;
    const TileMap before = doc.map;
    std::strcpy(entry_text, "50");
    press_and_type(kWidthX, kWidthY, "");  // the old text "50": the same width again
    close_dialog();
    resize_through_the_dialog();
    EXPECT_EQ(doc.map.width, 50);
    EXPECT_EQ(doc.map.height, 50);
    EXPECT_EQ(doc.map.layers, 2);
    EXPECT_TRUE(same_cells(doc.map.tiles, before.tiles));
}

TEST_F(MapProperties, WidthPromptOpensWhileTheButtonIsDown) {
    std::strcpy(entry_text, "30");
    script::mouse(kWidthX, kWidthY, 1);
    InputFrame enter;  // the prompt returns with the button still down
    enter.keys = {KEY_ENTER};
    enter.mouse_x = kWidthX;
    enter.mouse_y = kWidthY;
    enter.mouse_b = 1;
    script::add(enter);
    script::mouse(kWidthX, kWidthY, 0);
    close_dialog();
    resize_through_the_dialog();
    // The first frame presented is the prompt's, before the button went up.
    ASSERT_EQ(shots.size(), 6u);
    EXPECT_EQ(getpixel(shots[0], 70, 20), kInk);
    EXPECT_EQ(getpixel(shots[0], 71, 59), kPanelColour);
    EXPECT_EQ(getpixel(shots[2], 70, 20), kBackground);  // the button up: no prompt
    expect_value_in(shots[1], 30, 10);
    EXPECT_EQ(doc.map.width, 30);
    EXPECT_EQ(doc.map.tiles.size(), 3000u);
}

TEST_F(MapProperties, RightButtonOverWidthOrHeightOpensNothing) {
    script::mouse(kWidthX, kWidthY, 2, 2);
    script::mouse(kHeightX, kHeightY, 2, 2);
    close_dialog();
    resize_through_the_dialog();
    EXPECT_EQ(shots.size(), 7u);
    for (BITMAP* b : shots) EXPECT_EQ(getpixel(b, 70, 20), kBackground);
    EXPECT_EQ(doc.map.width, 50);
    EXPECT_EQ(doc.map.height, 50);
}

TEST_F(MapProperties, AClickPendingOnEntryActsOnlyOverLayersOrClose) {
    const struct { int x, y; bool layers_prompt; int presents; } cases[] = {
        {kCloseX, kCloseY, false, 1},  // closes in the first iteration
        {250, 100, false, 4},          // over M Prop, outside the dialog's buttons
        {kLayersX, kLayersY, true, 5},
    };
    for (const auto& c : cases) {
        doc = Document();
        restart_script();
        std::strcpy(entry_text, "3");
        mouse_clicks = MouseClickState{true, true, true, false};
        script::mouse(c.x, c.y, 0);
        if (c.layers_prompt) script::hold({KEY_ENTER});
        close_dialog();
        resize_through_the_dialog();
        EXPECT_EQ(int(shots.size()), c.presents) << c.x << "," << c.y;
        EXPECT_EQ(doc.map.layers, c.layers_prompt ? 3 : 2);
    }
}

TEST_F(MapProperties, DrawsButtonsAndValuesAndPausesEveryIteration) {
    ASSERT_TRUE(doc.map.set_size(3, 10, 200));
    close_dialog();
    resize_through_the_dialog();
    ASSERT_EQ(shots.size(), 3u);
    EXPECT_EQ(script::presents_with_pointer(), 3);
    EXPECT_EQ(script::pauses(), 3);
    EXPECT_EQ(script::paused_iterations(), 3 * 1000000L);
    BITMAP* frame = shots[0];
    expect_value_in(frame, 10, 10);
    expect_value_in(frame, 200, 35);
    expect_value_in(frame, 3, 60);
    // Buttons: panel fill, ink outline over both corners, background between them.
    const struct { int x, y, w, h; } buttons[] = {{5, 5, 50, 20}, {5, 30, 50, 20}, {5, 55, 50, 20},
                                                  {5, 180, 50, 20}};
    for (const auto& b : buttons) {
        EXPECT_EQ(getpixel(frame, b.x, b.y), kInk);
        EXPECT_EQ(getpixel(frame, b.x + b.w, b.y + b.h), kInk);
        EXPECT_EQ(getpixel(frame, b.x + 1, b.y + 1), kPanelColour);
        EXPECT_EQ(getpixel(frame, b.x + b.w + 1, b.y + b.h), kBackground);
    }
    EXPECT_EQ(getpixel(frame, 5, 27), kBackground);
    EXPECT_EQ(getpixel(frame, 200, 120), kBackground);
}

TEST_F(MapProperties, RefusesSizesBelowOneAndSaysSoOnce) {
    const struct { int x, y; const char* typed; bool by_click; } cases[] = {
        {kWidthX, kWidthY, "0", false},
        {kHeightX, kHeightY, "-3", false},
        {kLayersX, kLayersY, "-1", true},
    };
    for (const auto& c : cases) {
        doc = Document();
        number_cells();
        const TileMap before = doc.map;
        restart_script();
        if (c.by_click)
            click_and_type(c.typed);
        else
            press_and_type(c.x, c.y, c.typed);
        close_dialog();
        ::testing::internal::CaptureStderr();
        resize_through_the_dialog();
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_EQ(doc.map.width, 50) << c.typed;
        EXPECT_EQ(doc.map.height, 50);
        EXPECT_EQ(doc.map.layers, 2);
        EXPECT_TRUE(same_cells(doc.map.tiles, before.tiles));
    }
}

// Width and Height open on a click, each prompt with the value shown; Escape leaves it, and
// what is typed with no prompt open goes nowhere.
TEST_F(MapProperties, InTheTiledProfileEachPromptStartsWithItsValueAndTypingOutsideOneGoesNowhere) {
    const int backspace = script::press_code(KEY_BACKSPACE, '\b');
    InputFrame typed;  // no prompt open
    typed.presses = codes_of("40");
    script::add(typed);
    script::click(kHeightX, kHeightY);
    InputFrame in_prompt;
    in_prompt.presses = {backspace, backspace, script::press_code(0, '3'), script::press_code(0, '0')};
    script::add(in_prompt);
    script::hold({KEY_ENTER});
    script::click(kWidthX, kWidthY);
    in_prompt.presses = codes_of("99");
    script::add(in_prompt);
    script::hold({KEY_ESC});
    script::hold({});
    close_dialog();
    const MapSize size = ask_map_properties(doc.map, KeyProfile::tiled);
    EXPECT_EQ(size.width, 50);
    EXPECT_EQ(size.height, 30);
    EXPECT_EQ(size.layers, 2);
    EXPECT_EQ(script::queued(), 0);
}

// Unlike classic's, the click that opened a prompt does not close the dialog from where the
// pointer went while typing.
TEST_F(MapProperties, InTheTiledProfileMovingOntoCloseWhileALayersPromptRunsClosesNothing) {
    script::mouse(kLayersX, kLayersY, 1, 2);
    InputFrame up;
    up.mouse_x = kLayersX;
    up.mouse_y = kLayersY;
    script::add(up);
    InputFrame enter;
    enter.keys = {KEY_ENTER};
    enter.presses = {script::press_code(KEY_BACKSPACE, '\b'), script::press_code(0, '3')};
    enter.mouse_x = kCloseX;
    enter.mouse_y = kCloseY;
    script::add(enter);
    script::mouse(kCloseX, kCloseY, 0);
    close_dialog();
    EXPECT_EQ(ask_map_properties(doc.map, KeyProfile::tiled).layers, 3);
    EXPECT_EQ(shots.size(), 8u);  // open after the prompt, until the Close click (classic: 4)
}

TEST_F(MapProperties, TheTiledProfileDrawsEachRowAsItsNameAndItsValuesBoxAndTheWholeRowIsTheButton) {
    script::click(100, 15);  // on the width's value, right of its name
    InputFrame in_prompt;
    const int backspace = script::press_code(KEY_BACKSPACE, '\b');
    in_prompt.presses = {backspace, backspace, script::press_code(0, '1'), script::press_code(0, '2')};
    script::add(in_prompt);
    script::hold({KEY_ENTER});
    script::hold({});
    close_dialog();
    const MapSize size = ask_map_properties(doc.map, KeyProfile::tiled);
    EXPECT_EQ(size.width, 12);
    // The prompt stands right of the rows: its text in a field under the caption.
    BITMAP* typed = create_bitmap_ex(8, 16, 8);
    clear_to_color(typed, kBackground);
    textout_ex(typed, font, "12", 0, 0, kInk, -1);
    auto shows_12 = [&](BITMAP* shot) {
        for (int dy = 0; dy < 8; ++dy)
            for (int dx = 0; dx < 15; ++dx)
                if (getpixel(shot, 167 + dx, 42 + dy) != getpixel(typed, dx, dy)) return false;
        return true;
    };
    BITMAP* prompt = nullptr;
    for (BITMAP* shot : shots)
        if (!prompt && shows_12(shot)) prompt = shot;
    destroy_bitmap(typed);
    ASSERT_NE(prompt, nullptr) << "no frame shows the prompt with 12 typed";
    EXPECT_TRUE(outlined_box(prompt, 160, 20, 260, 60, kPanelColour));
    EXPECT_TRUE(outlined_box(prompt, 164, 39, 256, 53, kBackground));
    for (int y = 41; y <= 51; ++y) EXPECT_EQ(getpixel(prompt, 182, y), kInk);  // the cursor after "12"

    BITMAP* dialog = shots.back();
    const struct { int y; const char* name; const char* value; } rows[] = {
        {5, "Width", "12"}, {30, "Height", "50"}, {55, "Layers", "2"}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_TRUE(outlined_box(dialog, 5, r.y, 65, r.y + 20, kPanelColour));
        expect_text(dialog, r.name, 35 - 4 * int(std::strlen(r.name)), r.y + 6, kPanelColour);
        EXPECT_TRUE(outlined_box(dialog, 69, r.y, 150, r.y + 20, kBackground));
        expect_text(dialog, r.value, 72, r.y + 6, kBackground);
    }
    EXPECT_TRUE(outlined_box(dialog, 5, 180, 55, 200, kPanelColour));
    expect_text(dialog, "Close", 10, 186, kPanelColour);
}
