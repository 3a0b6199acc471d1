/*
 * Turns fps into a period, zero when fps is not positive, and steps the next deadline by that
 * period, never letting it fall before now.
 */
#include "platform/frame_pacer.h"

FramePacer::FramePacer(int fps)
    : period_(fps > 0 ? std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)) / fps
                      : Clock::duration::zero()) {}

FramePacer::Clock::time_point FramePacer::next_frame(Clock::time_point now) {
    if (!paced()) return now;
    next_ += period_;
    if (next_ < now) next_ = now;
    return next_;
}
