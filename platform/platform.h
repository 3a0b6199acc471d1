// The only way the editor reaches the library's devices: held keys, the mouse, the key queue,
// the screen (full screen or a scaled window, its title, the frames' pace), a clock and pauses.
// The real binary links the Allegro implementation; tests link a scripted one that replays
// input frame by frame.
#pragma once

#include <allegro.h>

#include "platform/screen_mode.h"

namespace platform {

// Installs the library, keyboard, mouse and timer and sets the 320x240 8-bit mode, full screen
// or in a window of `mode`. Returns false, with what failed and why in `error` ("cannot use the
// mouse: ..."), when any of them cannot be set up. The window's close button then asks the
// editor to stop.
bool init(const ScreenMode& mode, const char*& error);

bool key_held(int scancode);  // Allegro KEY_* code
int mouse_x();                // on the 320x240 frame, whatever the window's scale
int mouse_y();
int mouse_b();                // bit 0 left, bit 1 right, bit 2 middle
int mouse_z();                // the wheel: notches turned up since the start, less those down

bool key_waiting();           // a press is queued
int read_key();               // character in the low byte, KEY_* code in the high byte
inline void drop_queued_keys() {  // presses not meant for what reads the queue next
    while (key_waiting()) read_key();
}

// Copies `bmp` (the back buffer) to the screen, scaled to the window; with_pointer draws the
// pointer into it first. Then sleeps as long as the mode's pace asks.
void present(BITMAP* bmp, bool with_pointer);
void set_palette(const RGB* pal);
void pause(long iterations);  // a wait as long as that many empty loop iterations
void set_title(const char* text);  // the window's title; nothing on the full screen
double seconds();                  // a clock that only goes forward, from any origin

}  // namespace platform
