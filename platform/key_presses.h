// Keys that act once per press: a key counts as pressed while it is held and was up when a
// screen was last presented. Every present looks at the keys again, so a key still held when a
// modal screen returns (Enter after a prompt) does not count as pressed.
#pragma once

bool key_pressed(int scancode);  // Allegro KEY_* code
void note_presented_keys();      // before every present: the keys held now
void forget_key_presses();       // every key up, as at start
