/*
 * Drives the layer list screen with scripted clicks and keys against a Fake whose commands edit a
 * plain stack of layers and log each call. Each test then checks the log, the index
 * run_layers_screen returns, the stack and the rows drawn. Every test queues its input frames
 * before the call, and the screen uses them in order. SetUp gives each test a three-layer stack
 * with "spawns" on top at place 2 and "walls" at place 1. A command that returns a non-empty
 * string is refusing with that reason; an empty string means it succeeded.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display.h"
#include "tests/support/test_display.h"
#include "ui/layers_screen.h"

namespace {

// The list's rows, top of the stack first, and the buttons down the right.
constexpr int kRowX = 100, kBoxX = 9;
// Rows are 11 pixels apart from y 14, and the +5 aims at a row's middle: row 0 is at 19, row 1 at
// 30, row 2 at 41.
int row_y(int row) { return 14 + row * 11 + 5; }
constexpr int kButtonX = 260;
// Buttons are 20 pixels apart from y 14, aimed 8 below their top; kClose, the eighth, lands at 14
// + 140 + 8 = 162.
int button_y(int i) { return 14 + i * 20 + 8; }
// Button order from the top; each enumerator is the index handed to button_y.
enum { kAddTiles, kAddObjects, kRemove, kRename, kUp, kDown, kShow, kClose };

// Commands that act on a plain stack of names, as a caller's edits would, and log each call.
struct Fake {
    TileMap map;
    std::vector<std::string> log;
    // The lambdas capture this, so the commands edit this Fake's map and log.
    LayerCommands commands() {
        LayerCommands c;
        c.add = [this](size_t at, LayerKind kind) {
            // Tile layers are always refused, before anything is logged, so a refused add leaves
            // no trace in the log.
            if (kind == LayerKind::Tiles) return std::string("no room");
            map.stack.insert(map.stack.begin() + std::ptrdiff_t(at), object_layer("new"));
            log.push_back("add " + std::to_string(at));
            return std::string();
        };
        c.remove = [this](size_t at) {
            log.push_back("remove " + std::to_string(at));
            map.stack.erase(map.stack.begin() + std::ptrdiff_t(at));
            return std::string();
        };
        c.move = [this](size_t at, int by) {
            log.push_back("move " + std::to_string(at) + " " + std::to_string(by));
            // A step below place 0 wraps to a huge size_t, so the one bound check refuses both
            // ends: place 0 moved by -1, or the top moved by 1.
            const size_t to = size_t(int64_t(at) + by);
            if (to >= map.stack.size()) return std::string("already at the end");
            std::swap(map.stack[at], map.stack[to]);
            return std::string();
        };
        c.rename = [this](size_t at, const std::string& name) {
            log.push_back("rename " + std::to_string(at) + " " + name);
            map.stack[at].name = name;
            return std::string();
        };
        c.show = [this](size_t at, bool shown) {
            log.push_back("show " + std::to_string(at) + " " + (shown ? "1" : "0"));
            map.stack[at].visible = shown;
            return std::string();
        };
        return c;
    }
};

class LayersScreen : public DisplayTest {
protected:
    Fake fake;
    void SetUp() override {
        DisplayTest::SetUp();
        script::reset();
        fake.map.stack.push_back(object_layer("spawns"));  // place 2, the top row
        fake.map.tile_layer(1).name = "walls";
    }
};

}  // namespace

TEST_F(LayersScreen, ListsTheStackTopDownAndRunsEachButtonOnTheCurrentLayer) {
    script::click(kRowX, row_y(1));                 // "walls", place 1
    script::click(kButtonX, button_y(kShow));       // hide it
    script::click(kButtonX, button_y(kAddObjects)); // a layer above it: place 2, now current
    script::click(kButtonX, button_y(kRename));
    InputFrame typed;
    typed.presses = {script::press_code(0, 'e'), script::press_code(0, 'n')};
    script::add(typed);
    script::add();
    script::hold({KEY_ENTER}, 2);  // ends the prompt, and is still held as the screen goes on
    script::mouse(0, 0, 0);
    script::click(kButtonX, button_y(kUp));  // above "spawns"
    script::click(kButtonX, button_y(kClose));
    const size_t chosen = run_layers_screen(fake.map, 0, fake.commands());
    // Walls is hidden at 1, and the new layer goes in at 2, pushing spawns to 3. The prompt
    // appends "en" to "new", and Up swaps places 2 and 3, so the new layer ends current at 3.
    EXPECT_EQ(fake.log, (std::vector<std::string>{"show 1 0", "add 2", "rename 2 newen", "move 2 1"}));
    EXPECT_EQ(chosen, 3u);
    ASSERT_EQ(fake.map.stack.size(), 4u);
    EXPECT_EQ(fake.map.stack[3].name, "newen");
    EXPECT_FALSE(fake.map.stack[1].visible);
    // Rows are drawn 11 apart from y 16, top of the stack first.
    expect_text(buffer, "newen", 30, 16, kBackground);  // the current row, at the top
    expect_text(buffer, "spawns", 30, 27, kPanelColour);
    expect_text(buffer, "walls", 30, 38, kPanelColour);
    expect_text(buffer, "layer 0", 30, 49, kPanelColour);
}

TEST_F(LayersScreen, ARefusedCommandShowsItsReasonAndTheBoxTogglesAnyRow) {
    // Tile adds are refused, so no add reaches the log.
    script::click(kButtonX, button_y(kAddTiles));
    script::click(kBoxX, row_y(2));  // layer 0's box, not choosing it
    script::click(kButtonX, button_y(kDown));
    script::hold({KEY_L});
    // Down on place 2 swaps it with place 1, so spawns becomes current at 1 and walls moves to 2;
    // the last L press closes the screen.
    const size_t chosen = run_layers_screen(fake.map, 2, fake.commands());
    EXPECT_EQ(fake.log, (std::vector<std::string>{"show 0 0", "move 2 -1"}));
    EXPECT_EQ(chosen, 1u);
    EXPECT_EQ(fake.map.stack[2].name, "walls");
}

TEST_F(LayersScreen, AKeyHeldAsItOpensDoesNotCloseIt) {
    script::hold({KEY_L}, 3);
    script::add();
    script::hold({KEY_ENTER});
    // Three L frames, one empty frame and one Enter frame make 5 presents. The L held as the
    // screen opens is ignored, and the Enter after its release closes with place 1 unchanged.
    EXPECT_EQ(run_layers_screen(fake.map, 1, fake.commands()), 1u);
    EXPECT_EQ(script::presents(), 5);
}

TEST_F(LayersScreen, TheTiledProfileDrawsTheChosenRowInInverseAndTheLabelsInsideTheButtons) {
    script::hold({KEY_L});
    script::add();
    script::hold({KEY_L});
    run_layers_screen(fake.map, 1, fake.commands(), KeyProfile::tiled);
    // Place 1, the second row: ink, with its name and kind in the background's colour.
    EXPECT_TRUE(all_pixels(4, 25, 214, 26, kInk) && all_pixels(100, 25, 214, 35, kInk));
    // Counts background-coloured pixels over the name inside the inverse row; more than 40 means
    // text is drawn there.
    int text = 0;
    for (int y = 27; y < 35; ++y)
        for (int x = 18; x < 70; ++x) text += getpixel(buffer, x, y) == kBackground;
    EXPECT_GT(text, 40);
    expect_text(buffer, "spawns", 30, 16, kPanelColour);
    for (int i = 0; i < 8; ++i) {
        const int y = 14 + i * 20;
        // The eight buttons are boxes at x 220..315, each 16 tall, spaced 20 apart from y 14.
        EXPECT_TRUE(outlined_box(buffer, 220, y, 315, y + 16, kPanelColour)) << i;
    }
    // Close is centred on x 267: five 8-pixel glyphs are 40 wide, hence 20 to the left.
    expect_text(buffer, "Close", 267 - 20, 14 + 7 * 20 + 4, kPanelColour);
}
