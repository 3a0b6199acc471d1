/*
 * Stands in for the platform layer with a scripted run. Tests append input frames, and the
 * platform functions read the current frame. Each present advances to the next frame: it queues
 * that frame's key presses and adds its wheel notches. A present made after the last frame throws
 * ScriptEnded. Presents, palettes, titles, pauses and the screen mode are recorded for the tests
 * to inspect, and reset() clears all of it.
 */
#include "tests/support/scripted_platform.h"

#include <cerrno>
#include <cstdlib>
#include <deque>
#include <optional>
#include <string>

#include "platform/platform.h"

namespace {

struct Script {
    std::vector<InputFrame> frames;
    size_t current = 0;
    std::deque<int> queue;
    int wheel_z = 0;  // the wheel's notches of the frames entered so far
    int presents = 0, with_pointer = 0, pauses = 0;
    long paused = 0;
    std::vector<std::vector<RGB>> palettes;
    std::vector<std::string> titles;
    std::optional<ScreenMode> mode;
    bool fail_graphics = false;
    std::function<void(int, BITMAP*)> hook;
};

Script s;

// With no frames, input is the idle default; once the script runs past the end, the last frame
// stays in force.
const InputFrame& now() {
    static const InputFrame idle;
    if (s.frames.empty()) return idle;
    return s.frames[s.current < s.frames.size() ? s.current : s.frames.size() - 1];
}

void enter_frame(size_t i) {
    s.current = i;
    if (i >= s.frames.size()) return;
    for (int p : s.frames[i].presses) s.queue.push_back(p);
    s.wheel_z += s.frames[i].wheel;
}

}  // namespace

namespace script {

void reset() { s = Script(); }

InputFrame& add(const InputFrame& f) {
    s.frames.push_back(f);
    // A frame is entered as soon as it is added if it is the frame current points to. That happens
    // at the start, and again after a present has moved past the last frame.
    if (s.frames.size() == s.current + 1) enter_frame(s.current);  // the first frame is live at once
    return s.frames.back();
}

void hold(std::initializer_list<int> keys, int n) {
    for (int i = 0; i < n; ++i) {
        InputFrame f;
        // New frames keep the last frame's pointer position, so holding keys does not move the
        // mouse; buttons are released.
        if (!s.frames.empty()) {
            f.mouse_x = s.frames.back().mouse_x;
            f.mouse_y = s.frames.back().mouse_y;
        }
        f.keys = keys;
        add(f);
    }
}

void mouse(int x, int y, int b, int n) {
    for (int i = 0; i < n; ++i) {
        InputFrame f;
        f.mouse_x = x;
        f.mouse_y = y;
        f.mouse_b = b;
        add(f);
    }
}

void click(int x, int y) {
    mouse(x, y, 1, 2);
    mouse(x, y, 0);
}

void quit() { hold({KEY_ESC}); }

int presents() { return s.presents; }
int presents_with_pointer() { return s.with_pointer; }
int frame_index() { return int(s.current); }
long paused_iterations() { return s.paused; }
int pauses() { return s.pauses; }
const std::vector<std::vector<RGB>>& palettes() { return s.palettes; }
int queued() { return int(s.queue.size()); }
const std::vector<std::string>& titles() { return s.titles; }
std::optional<ScreenMode> screen_mode() { return s.mode; }
void fail_graphics(bool fail) { s.fail_graphics = fail; }
void on_present(std::function<void(int, BITMAP*)> hook) { s.hook = std::move(hook); }
// The scancode goes in the high byte and the character in the low byte; for example, scancode 1
// and 'a' give 0x161.
int press_code(int scancode, char ch) { return (scancode << 8) | (unsigned char)ch; }

}  // namespace script

namespace platform {

bool init(const ScreenMode& mode, const char*& error) {
    static bool installed = false;
    // Allegro is installed only once per process, with no system driver; later calls just set the
    // depth again.
    if (!installed) {
        install_allegro(SYSTEM_NONE, &errno, atexit);
        installed = true;
    }
    set_color_depth(8);
    // The requested mode is recorded even when the scripted failure is returned.
    s.mode = mode;
    if (s.fail_graphics) {
        error = "cannot open the 320x240 8-bit screen: scripted: no graphics mode";
        return false;
    }
    return true;
}

bool key_held(int scancode) {
    for (int k : now().keys)
        if (k == scancode) return true;
    return false;
}
int mouse_x() { return now().mouse_x; }
int mouse_y() { return now().mouse_y; }
int mouse_b() { return now().mouse_b; }
int mouse_z() { return s.wheel_z; }
bool key_waiting() { return !s.queue.empty(); }

int read_key() {
    // An empty queue reads as 0.
    if (s.queue.empty()) return 0;
    const int k = s.queue.front();
    s.queue.pop_front();
    return k;
}

void present(BITMAP* bmp, bool with_pointer) {
    if (s.current >= s.frames.size()) throw ScriptEnded();
    // The hook sees the present's number before it is counted, so the first present is number 0.
    if (s.hook) s.hook(s.presents, bmp);
    ++s.presents;
    if (with_pointer) ++s.with_pointer;
    enter_frame(s.current + 1);
}

void set_palette(const RGB* pal) { s.palettes.emplace_back(pal, pal + PAL_SIZE); }

void pause(long iterations) {
    ++s.pauses;
    s.paused += iterations;
}

void set_title(const char* text) { s.titles.push_back(text); }
// Time is driven only by presents; for example, after 3 presents it is 3 * kFrameSeconds.
double seconds() { return s.presents * script::kFrameSeconds; }

}  // namespace platform
