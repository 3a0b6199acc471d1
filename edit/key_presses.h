// Keys that act once per press: a key counts as pressed in a frame when it is down as the
// frame's key commands begin and was up when the last frame's ended. A key still held when a
// modal screen returns (Enter after a prompt or the overview) was down at that end, so it is
// no press; the editor remembers the keys held as the welcome screen ends, for the same reason.
#pragma once

#include <allegro.h>

#include <bitset>

struct KeyPresses {
    std::bitset<KEY_MAX> held_at_end;
    std::bitset<KEY_MAX> pressed;  // this frame's

    bool operator[](int scancode) const { return pressed[size_t(scancode)]; }
};

void note_key_presses(KeyPresses& keys);   // as a frame's key commands begin
void remember_held_keys(KeyPresses& keys);  // as they end, and as the welcome screen does
