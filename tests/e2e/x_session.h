// A private X server with input (xdotool) and screenshots (ImageMagick), and a child process
// run on it, for driving the real editor binary from tests.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

struct FrameProbeData;

// The frame probe's file, made here and mapped; its path goes to the editor's environment.
// Removed on destruction.
class FrameProbe {
public:
    FrameProbe();
    ~FrameProbe();
    FrameProbe(const FrameProbe&) = delete;
    FrameProbe& operator=(const FrameProbe&) = delete;

    bool ok() const { return data_ != nullptr; }
    const std::string& path() const { return path_; }

    struct Sample {
        uint64_t frame = 0;  // frames presented so far; 0 before the first
        int pid = 0;
        int mouse_x = 0, mouse_y = 0, mouse_b = 0, screen_w = 0, screen_h = 0;
        uint32_t keys[4] = {};
        bool held(int scancode) const { return scancode > 0 && scancode < 128 && (keys[scancode / 32] >> (scancode % 32)) & 1; }
    };
    Sample sample() const;  // the last frame's
    bool editor_gone() const;  // it presented a frame once and has ended since

private:
    std::string path_;
    FrameProbeData* data_ = nullptr;
};

// One screenshot of the root window, 8 bits per channel.
struct Shot {
    int w = 0;
    int h = 0;
    std::vector<unsigned char> rgb;       // w * h * 3, row by row
    unsigned rgb_at(int x, int y) const;  // 0xRRGGBB
};

// Parses a binary PPM (P6, maxval 255); false if it is not one.
bool parse_ppm(const std::string& bytes, Shot& out);

// A window on the root window: its id, position, size and title.
struct TopWindow {
    unsigned long id = 0;
    int x = 0, y = 0, w = 0, h = 0;
    std::string title;
};

// Xvfb with a screen of `screen` (WxHxDEPTH) on a display that it finds free, stopped on
// destruction.
class XSession {
public:
    explicit XSession(const std::string& screen = "320x240x24");
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    bool ok() const { return pid_ > 0; }
    const std::string& display() const { return display_; }

    // Input paced by the editor's frames once a probe is attached: a key or button goes down,
    // stays down until two frames have seen it so, and its release is seen by a frame before
    // the next input; a move is seen by a frame. Without a probe, by the holds' durations.
    // The probe's mouse positions are on the window, whose top left is at (x, y) of the screen.
    void attach(const FrameProbe* probe, int window_x = 0, int window_y = 0);
    bool xdo(const std::string& args);  // as it is, unpaced
    void tap(const std::string& key, double hold = 0.1);
    void key_down(const std::string& key);
    void key_up(const std::string& key);
    void chord(const std::string& modifier, const std::string& key);  // e.g. Control_L + s
    void type(const std::string& text);  // [a-z0-9.-], one quick press each: the editor queues them
    void move(int x, int y);
    // Next to (x, y), then onto it, again until a frame sees the pointer there: for a while
    // after start-up the library takes motion as relative and can miss where a move went.
    void settle_at(int x, int y);
    void button_down(int button = 1);
    void button_up(int button = 1);
    void hold_button(int x, int y, int button = 1, double hold = 0.2);
    void click(int x, int y, double hold = 0.15) { hold_button(x, y, 1, hold); }
    int mouse_x() const { return mouse_x_; }
    int mouse_y() const { return mouse_y_; }

    Shot shot();
    bool save_png(const std::string& path);

    // The first window shown on the root window, looked for until `seconds` pass.
    std::optional<TopWindow> top_window(double seconds = 20.0);
    // What a window manager sends when the window's close button is pressed.
    bool press_close_button(unsigned long window);

    // Takes screenshots until `check` returns "" (the screen is as expected) or `seconds` pass;
    // returns "" or the last complaint.
    std::string wait_for(const std::function<std::string(const Shot&)>& check, double seconds = 20.0);

private:
    pid_t pid_ = -1;
    std::string display_;
    int mouse_x_ = 160;
    int mouse_y_ = 120;
    const FrameProbe* probe_ = nullptr;
    int window_x_ = 0, window_y_ = 0;

    // Waits until a frame's sample passes `seen`, then until `more` frames after it have been
    // presented; false if the editor ended or the deadline passed first.
    bool frames_see(const std::function<bool(const FrameProbe::Sample&)>& seen, int more, const std::string& what,
                    double seconds = -1);
    void button_change(int button, bool down);
    void key_change(const std::string& key, bool down, double hold);
};

// A program run with `args` in `cwd` on `display` with `env` ("NAME=value") added, its output sent to files
// in `cwd` and its state folder ($XDG_STATE_HOME) at `cwd`/state; killed on destruction if
// still running.
class Process {
public:
    Process(const std::string& exe, const std::string& cwd, const std::string& display,
            const std::vector<std::string>& env = {}, const std::vector<std::string>& args = {});
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    bool started() const { return pid_ > 0; }
    // The exit status (or 128 + signal), or nothing if it still runs after `seconds`.
    std::optional<int> wait(double seconds);
    bool running();
    void signal(int number);
    double cpu_seconds();  // processor time used so far, user and system; -1 when unknown
    void kill();

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

// The library's KEY_* code of an xdotool key name the tests use; 0 for others.
int allegro_key(const std::string& name);

bool copy_file(const std::string& from, const std::string& to);
std::optional<std::string> read_file(const std::string& path);
bool write_file(const std::string& path, const std::string& bytes);
void sleep_s(double seconds);

}  // namespace e2e
