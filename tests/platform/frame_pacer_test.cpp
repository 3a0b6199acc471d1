// The frames' pace: how long each present sleeps, on a table of present times.
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "platform/frame_pacer.h"
#include "platform/screen_mode.h"

namespace {

using std::chrono::milliseconds;
using Clock = FramePacer::Clock;

}  // namespace

TEST(FramePacer, EachFrameWaitsForTheNextSlotAndALateOneStartsAgainFromItsOwnTime) {
    const struct {
        const char* what;
        int fps;
        std::vector<int> presents_ms, next_ms;  // times of the presents, and what each may wait to
    } cases[] = {
        {"unpaced", 0, {0, 1, 1, 50}, {0, 1, 1, 50}},
        {"quick frames wait for their slots", 50, {0, 1, 21, 41}, {0, 20, 40, 60}},
        {"a frame on its slot", 50, {0, 20, 40}, {0, 20, 40}},
        {"a late frame: no burst after it", 50, {0, 20, 95, 96, 116}, {0, 20, 95, 115, 135}},
        {"one a second", 1, {0, 10, 1000}, {0, 1000, 2000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FramePacer pacer(c.fps);
        const Clock::time_point start = Clock::now();
        for (size_t i = 0; i < c.presents_ms.size(); ++i)
            EXPECT_EQ(pacer.next_frame(start + milliseconds(c.presents_ms[i])), start + milliseconds(c.next_ms[i]))
                << "present " << i;
    }
}

// However presents come, a second holds at most fps + 1 of them once each waits its turn.
TEST(FramePacer, SixtyASecondAtMost) {
    FramePacer pacer(60);
    Clock::time_point now = Clock::now();
    const Clock::time_point end = now + std::chrono::seconds(1);
    int frames = 0;
    for (; now < end; ++frames) now = pacer.next_frame(now + std::chrono::microseconds(100));
    EXPECT_LE(frames, 61);
    EXPECT_GE(frames, 59);
}

TEST(ScreenMode, TheLargestScaleThatFitsTheDesktop) {
    const struct {
        int w, h, scale;
    } cases[] = {
        {1920, 1080, 4}, {1280, 960, 4}, {1279, 960, 3}, {1280, 959, 3}, {3840, 2160, 8},
        {7680, 4320, 8}, {640, 480, 2},  {320, 240, 1},  {319, 239, 1},  {0, 0, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(fitting_scale(c.w, c.h), c.scale) << c.w << "x" << c.h;
}
