#include <gtest/gtest.h>

#include <vector>

#include "platform/display.h"
#include "platform/key_presses.h"
#include "tests/support/test_display.h"

namespace {

class KeyPresses : public DisplayTest {};

void add_frames(const std::vector<std::vector<int>>& frames) {
    for (const auto& keys : frames) {
        InputFrame& f = script::add();
        f.keys = keys;
    }
}

// B as the rows of each scripted frame see it, one present a frame.
std::vector<bool> presses_of_b(const std::vector<std::vector<int>>& frames) {
    add_frames(frames);
    std::vector<bool> seen;
    for (size_t i = 0; i < frames.size(); ++i) {
        begin_key_frame();
        seen.push_back(key_pressed(KEY_B));
        seen.push_back(key_pressed(KEY_B));  // asked twice in a frame: the same answer
        end_key_frame();
        present_frame();
    }
    return seen;
}

}  // namespace

TEST_F(KeyPresses, OnTheFrameTheKeyGoesDownOnly) {
    const struct {
        std::vector<std::vector<int>> frames;
        std::vector<bool> pressed;  // twice a frame
    } cases[] = {
        {{{KEY_B}, {KEY_B}, {KEY_B}}, {true, true, false, false, false, false}},
        {{{KEY_B}, {}, {KEY_B}}, {true, true, false, false, true, true}},
        {{{KEY_A}, {KEY_A, KEY_B}, {KEY_B}}, {false, false, true, true, false, false}},
        {{{}, {KEY_LSHIFT}}, {false, false, false, false}},
    };
    for (const auto& c : cases) {
        script::reset();
        forget_key_presses();
        EXPECT_EQ(presses_of_b(c.frames), c.pressed);
    }
}

// A prompt opened by a row runs its own frames; Enter goes down in it and is still held as the
// editor's frame goes on and in the next one.
TEST_F(KeyPresses, NotForAKeyHeldWhenAModalScreenReturns) {
    add_frames({{}, {KEY_ENTER}, {KEY_ENTER}, {KEY_ENTER}});
    begin_key_frame();
    present_frame();  // the prompt's iterations
    present_frame();
    EXPECT_FALSE(key_pressed(KEY_ENTER));
    end_key_frame();
    present_frame();  // the editor's own
    begin_key_frame();
    EXPECT_FALSE(key_pressed(KEY_ENTER));
}

TEST_F(KeyPresses, KeysHeldWhenForgottenAreNoPresses) {
    add_frames({{KEY_ENTER, KEY_B}, {KEY_ENTER}});
    forget_key_presses();
    begin_key_frame();
    EXPECT_FALSE(key_pressed(KEY_ENTER));
    EXPECT_FALSE(key_pressed(KEY_B));
    EXPECT_FALSE(key_pressed(0));
    EXPECT_FALSE(key_pressed(KEY_MAX));
    EXPECT_FALSE(key_pressed(-1));
}
