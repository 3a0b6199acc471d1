// Frames at most `fps` a second: each present is followed by a sleep until the next frame's
// time. A late frame starts the count again from its own time, so no burst of frames catches up.
#pragma once

#include <chrono>

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    explicit FramePacer(int fps = 0);
    bool paced() const { return period_ != Clock::duration::zero(); }
    // Called at each present, at `now`: when the next frame may start (`now` when unpaced).
    Clock::time_point next_frame(Clock::time_point now);

private:
    Clock::duration period_;
    Clock::time_point next_{};
};
