// Keys that act once per press. The key rows read the keys held as the frame began, so a key
// that goes down while a frame is drawn counts in the next one; a key is pressed when it is
// held in this frame's look and was not in the last frame's. A screen presented inside a frame
// (a prompt, the tile picker) is modal: a key still held when it returns counts as held before,
// so it is no press.
#pragma once

#include <bitset>

using HeldKeys = std::bitset<128>;  // by Allegro KEY_* code (KEY_MAX is 127)

bool key_pressed(int scancode);  // Allegro KEY_* code
void begin_key_frame();          // as the frame's input begins: the keys held now
void end_key_frame();            // after the key rows: this frame's look becomes the last
void note_presented_keys();      // at every present: inside a frame, a modal screen ran
void forget_key_presses();       // the keys held now are no presses

// A modal screen's own presses, by the same rule between two of its iterations: a key held
// as the screen opens (the one that opened it) is no press until it has gone up.
class ScreenKeys {
public:
    ScreenKeys();                      // the keys held now are no presses
    void look();                       // as an iteration begins: the keys held now
    bool pressed(int scancode) const;  // held in this look and not in the one before

private:
    HeldKeys now_, before_;
};
