// The only way the editor reaches the library's devices: held keys, the mouse, the key queue,
// the screen and pauses. The real binary links the Allegro implementation; tests link a
// scripted one that replays input frame by frame.
#pragma once

#include <allegro.h>

namespace platform {

// Installs the library, keyboard, mouse and timer and sets the 320x240 8-bit mode.
// Returns false, with what failed and why in `error` ("cannot use the mouse: ..."), when any
// of them cannot be set up.
bool init(const char*& error);

bool key_held(int scancode);  // Allegro KEY_* code
int mouse_x();
int mouse_y();
int mouse_b();                // bit 0 left, bit 1 right

bool key_waiting();           // a press is queued
int read_key();               // character in the low byte, KEY_* code in the high byte

// Copies `bmp` (the back buffer) to the screen; with_pointer draws the pointer into it first.
void present(BITMAP* bmp, bool with_pointer);
void set_palette(const RGB* pal);
void pause(long iterations);  // a wait as long as that many empty loop iterations

}  // namespace platform
