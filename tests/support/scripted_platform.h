// A platform that replays scripted input: each present ends the current input frame and makes
// the next one current. Presenting past the end of the script throws ScriptEnded, so a loop
// that never exits fails its test instead of hanging.
#pragma once

#include <functional>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <allegro.h>

#include "platform/screen_mode.h"

struct InputFrame {
    std::vector<int> keys;     // held KEY_* codes
    int mouse_x = 0, mouse_y = 0;
    int mouse_b = 0;           // bit 0 left, bit 1 right, bit 2 middle
    std::vector<int> presses;  // readkey values queued as this frame starts
    int wheel = 0;             // notches turned as this frame starts: up above 0, down below
};

struct ScriptEnded : std::runtime_error {
    ScriptEnded() : std::runtime_error("the code under test presented more frames than scripted") {}
};

namespace script {

constexpr double kFrameSeconds = 1.0 / 60;  // the clock goes on by this at each present

void reset();  // empty script, empty queue, counters zero, graphics mode available
InputFrame& add(const InputFrame& f = InputFrame());  // append; returns the new frame
// Append n frames that hold `keys` with the mouse where the last frame left it.
void hold(std::initializer_list<int> keys, int n = 1);
// Append n frames with the mouse at (x, y) and buttons b, no keys.
void mouse(int x, int y, int b, int n = 1);
// A left click at (x, y): down for two frames, then up.
void click(int x, int y);
void quit();  // a last frame holding Escape

int presents();              // presents so far
int presents_with_pointer();
int frame_index();           // the current input frame
long paused_iterations();    // sum of all pauses
int pauses();
const std::vector<std::vector<RGB>>& palettes();  // every palette set, in order
int queued();                // presses still waiting
const std::vector<std::string>& titles();  // every window title set, in order
std::optional<ScreenMode> screen_mode();   // the mode init was given, if it was called
void fail_graphics(bool fail);

// Called at each present with the number of presents before it and the bitmap presented.
void on_present(std::function<void(int, BITMAP*)> hook);

// readkey value of a printable key and of a control key.
int press_code(int scancode, char ch);

}  // namespace script
