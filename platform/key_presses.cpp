/*
 * Samples every held key into a bitset and finds presses by comparing two samples. begin_key_frame
 * and end_key_frame keep the frame's pair, and a present inside a frame marks it modal. ScreenKeys
 * keeps its own pair for a modal screen's loop.
 */
#include "platform/key_presses.h"

#include <allegro.h>

#include "platform/platform.h"

namespace {

static_assert(KEY_MAX <= HeldKeys().size(), "a bit for every KEY_* code");

HeldKeys this_frame, last_frame;
bool in_frame = false, modal_ran = false;

HeldKeys held_now() {
    HeldKeys k;
    // Code 0 is never sampled, and pressed_between rejects it as well.
    for (int code = 1; code < KEY_MAX; ++code) k[size_t(code)] = platform::key_held(code);
    return k;
}

bool pressed_between(const HeldKeys& now, const HeldKeys& before, int scancode) {
    return scancode > 0 && scancode < KEY_MAX && now[size_t(scancode)] && !before[size_t(scancode)];
}

}  // namespace

bool key_pressed(int scancode) { return pressed_between(this_frame, last_frame, scancode); }

void begin_key_frame() {
    this_frame = held_now();
    in_frame = true;
    modal_ran = false;
}

void end_key_frame() {
    // After a modal present, keys still held now join the last look, so a key held through the
    // prompt is not a press in the next frame.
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

ScreenKeys::ScreenKeys() : now_(held_now()), before_(now_) {}

void ScreenKeys::look() {
    before_ = now_;
    now_ = held_now();
}

bool ScreenKeys::pressed(int scancode) const { return pressed_between(now_, before_, scancode); }
