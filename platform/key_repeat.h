// A held key that repeats as a desktop's keys do: it acts on its press (platform/key_presses),
// then nothing until it has been held kKeyRepeatDelay seconds (platform::seconds), then at
// every frame.
#pragma once

#include <allegro.h>

#include <array>

constexpr double kKeyRepeatDelay = 0.25;

class KeyRepeat {
public:
    // Asked on the frames the key is held: true on its press, and once the delay has passed.
    bool due(int scancode);

private:
    std::array<double, KEY_MAX> pressed_at_{};  // by KEY_* code: platform::seconds() at the press
};
