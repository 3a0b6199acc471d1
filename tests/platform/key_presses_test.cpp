#include <gtest/gtest.h>

#include <vector>

#include "platform/display.h"
#include "platform/key_presses.h"
#include "tests/support/test_display.h"

namespace {

class KeyPresses : public DisplayTest {};

// B read on each scripted frame, one present after each read.
std::vector<bool> presses_of_b(const std::vector<std::vector<int>>& frames) {
    for (const auto& keys : frames) {
        InputFrame& f = script::add();
        f.keys = keys;
    }
    std::vector<bool> seen;
    for (size_t i = 0; i < frames.size(); ++i) {
        seen.push_back(key_pressed(KEY_B));
        present_frame();
    }
    return seen;
}

}  // namespace

TEST_F(KeyPresses, OnTheFrameTheKeyGoesDownOnly) {
    const struct {
        std::vector<std::vector<int>> frames;
        std::vector<bool> pressed;
    } cases[] = {
        {{{KEY_B}, {KEY_B}, {KEY_B}}, {true, false, false}},
        {{{KEY_B}, {}, {KEY_B}}, {true, false, true}},
        {{{KEY_A}, {KEY_A, KEY_B}, {KEY_B}}, {false, true, false}},
        {{{}, {KEY_LSHIFT}}, {false, false}},
    };
    for (const auto& c : cases) {
        script::reset();
        forget_key_presses();
        EXPECT_EQ(presses_of_b(c.frames), c.pressed);
    }
}

// A modal screen presents while it runs: a key that went down inside it is not a press after it.
TEST_F(KeyPresses, NotForAKeyHeldWhenAModalScreenReturns) {
    script::hold({});
    script::hold({KEY_ENTER});
    script::hold({KEY_ENTER});
    present_frame();  // the modal screen's iterations
    present_frame();
    EXPECT_FALSE(key_pressed(KEY_ENTER));
}

TEST_F(KeyPresses, OutOfRangeCodesAreNeverPressed) {
    script::hold({KEY_B});
    EXPECT_FALSE(key_pressed(0));
    EXPECT_FALSE(key_pressed(KEY_MAX));
    EXPECT_FALSE(key_pressed(-1));
}
