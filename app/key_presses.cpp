/*
 * Latches each scancode: a key counts as pressed only when it is held now and was not held at the
 * last asking.
 */
#include "app/key_presses.h"

#include <allegro.h>

#include <array>

#include "platform/platform.h"

namespace {

std::array<bool, KEY_MAX> was_held{};  // as the last asking saw it

}  // namespace

bool key_pressed_once(int scancode) {
    const bool held = platform::key_held(scancode);
    const bool pressed = held && !was_held[std::size_t(scancode)];
    was_held[std::size_t(scancode)] = held;
    return pressed;
}
