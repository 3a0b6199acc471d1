// A held arrow: a step every frame with the classic keys; with Tiled's a step on the press, then
// none until it has been held kKeyRepeatDelay (the scripted clock goes on 1/60 s a present),
// then a step every frame, as a desktop's key repeat.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "edit/editor_state.h"
#include "platform/key_repeat.h"
#include "tests/support/editor_fixture.h"

namespace {

class ArrowRepeat : public EditorTest {
protected:
    // The offset across after each frame of `held` (true: Right held).
    std::vector<int32_t> offsets(KeyProfile keys, const std::vector<bool>& held) {
        s.keys = keys;
        std::vector<int32_t> got;
        script::on_present([&](int, BITMAP*) { got.push_back(s.sx); });
        for (bool h : held) h ? hold({KEY_RIGHT}) : mouse(0, 0, 0);
        run();
        return got;
    }
};

std::vector<bool> held_for(int frames) { return std::vector<bool>(size_t(frames), true); }

}  // namespace

TEST_F(ArrowRepeat, ClassicStepsEveryFrameTheArrowIsHeld) {
    std::vector<int32_t> want;
    for (int k = 0; k < 40; ++k) want.push_back(16 * std::min(k + 1, 30));  // 480 is the limit
    EXPECT_EQ(offsets(KeyProfile::classic, held_for(40)), want);
}

TEST_F(ArrowRepeat, TiledStepsOnThePressThenEveryFrameAfterTheDelay) {
    static_assert(kKeyRepeatDelay == 0.25, "15 frames of the scripted clock");
    std::vector<int32_t> want;
    for (int k = 0; k < 25; ++k) want.push_back(16 * (k < 15 ? 1 : k - 13));
    EXPECT_EQ(offsets(KeyProfile::tiled, held_for(25)), want);
}

TEST_F(ArrowRepeat, TiledWaitsAgainAfterEachPress) {
    std::vector<bool> held = held_for(3);
    held.push_back(false);
    for (int k = 0; k < 16; ++k) held.push_back(true);
    std::vector<int32_t> want = {16, 16, 16, 16};
    for (int k = 0; k < 16; ++k) want.push_back(k < 15 ? 32 : 48);
    EXPECT_EQ(offsets(KeyProfile::tiled, held), want);
}
