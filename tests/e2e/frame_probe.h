// What the frame probe, preloaded into the editor, shares with the tests through a file
// mapped by both: the frames presented and the input the library held as each ended.
#pragma once

#include <atomic>
#include <cstdint>

namespace e2e {

constexpr const char* kFrameProbeVariable = "TILEMAP_FRAME_PROBE";  // the file's path

struct FrameProbeData {
    std::atomic<uint64_t> seq{0};  // odd while a frame's numbers are written; frames = seq / 2
    std::atomic<int32_t> pid{0};   // the editor's
    std::atomic<int32_t> mouse_x{0}, mouse_y{0}, mouse_b{0};  // on the screen bitmap, as the library has them
    std::atomic<int32_t> screen_w{0}, screen_h{0};
    std::atomic<uint32_t> keys[4] = {};  // bit k % 32 of word k / 32: the library's key[k] is down
};

}  // namespace e2e
