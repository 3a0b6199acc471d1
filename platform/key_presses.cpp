#include "platform/key_presses.h"

#include <allegro.h>

#include <bitset>

#include "platform/platform.h"

namespace {

using Keys = std::bitset<KEY_MAX>;

Keys this_frame, last_frame;
bool in_frame = false, modal_ran = false;

Keys held_now() {
    Keys k;
    for (int code = 1; code < KEY_MAX; ++code) k[size_t(code)] = platform::key_held(code);
    return k;
}

}  // namespace

bool key_pressed(int scancode) {
    return scancode > 0 && scancode < KEY_MAX && this_frame[size_t(scancode)] && !last_frame[size_t(scancode)];
}

void begin_key_frame() {
    this_frame = held_now();
    in_frame = true;
    modal_ran = false;
}

void end_key_frame() {
    last_frame = modal_ran ? (this_frame | held_now()) : this_frame;
    in_frame = false;
}

void note_presented_keys() {
    if (in_frame) modal_ran = true;
}

void forget_key_presses() {
    this_frame = last_frame = held_now();
    in_frame = modal_ran = false;
}
