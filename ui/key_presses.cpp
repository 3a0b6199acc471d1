/*
 * Reports a key's rising edge by remembering, for each scancode, whether it was down when last
 * asked.
 */
#include "ui/key_presses.h"

#include <cstddef>

#include "platform/platform.h"

bool KeyPresses::pressed_once(int scancode) {
    const bool held = platform::key_held(scancode);
    const bool pressed = held && !was_held[std::size_t(scancode)];
    was_held[std::size_t(scancode)] = held;
    return pressed;
}
