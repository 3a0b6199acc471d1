// Keys that act once per press, not every frame they are held: a latch a key.
#pragma once

#include <allegro.h>

#include <array>

struct KeyPresses {
    std::array<bool, KEY_MAX> was_held{};  // as the last asking saw it

    // True on the first frame the key is seen down. Ask once a frame per key.
    bool pressed_once(int scancode);
};
