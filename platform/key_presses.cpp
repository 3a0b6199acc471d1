#include "platform/key_presses.h"

#include <allegro.h>

#include <bitset>

#include "platform/platform.h"

namespace {

std::bitset<KEY_MAX> held_at_present;

}  // namespace

bool key_pressed(int scancode) {
    return scancode > 0 && scancode < KEY_MAX && platform::key_held(scancode) && !held_at_present[size_t(scancode)];
}

void note_presented_keys() {
    for (int k = 1; k < KEY_MAX; ++k) held_at_present[size_t(k)] = platform::key_held(k);
}

void forget_key_presses() { held_at_present.reset(); }
