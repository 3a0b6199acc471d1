/*
 * Runs a private Xvfb server and the programs under test in it, sends them input through xdotool
 * and reads the screen back through ImageMagick's import. Input can be paced by a frame probe, a
 * file that the program maps shared. Its seq counter lets sample() copy a consistent snapshot, so
 * a key, button or pointer change waits until frames have seen it. Without a probe attached by
 * attach(), input goes out as plain xdotool commands, some with fixed pauses. Process forks a
 * program with its stdout and stderr in files of its working folder, and reap() turns the child's
 * end into a shell-style status.
 */
#include "x_session.h"

#include "frame_probe.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>
#include <thread>

namespace e2e {

namespace {

// How long Xvfb has to write its display number before the session gives up and kills it.
constexpr double kServerStartSeconds = 10.0;
constexpr double kInputSeconds = 20.0;  // for a frame to see an input: generous, a busy machine is slow
// For a short while after start-up the library reads pointer motion as relative moves, then
// warps the pointer back to where it thinks it is: a move made in that time is lost.
constexpr double kProgramSettleSeconds = 0.8;

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

// Three decimals, used both in xdotool sleep arguments and in messages: 0.12 becomes "0.120".
std::string fmt_seconds(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", s);
    return buf;
}

// Status of a reaped child as a shell reports it.
int exit_code(int wstatus) {
    // A child killed by SIGKILL (9) gives 128 + 9 = 137. A status that is neither an exit nor a
    // signal gives -1.
    if (WIFEXITED(wstatus)) return WEXITSTATUS(wstatus);
    if (WIFSIGNALED(wstatus)) return 128 + WTERMSIG(wstatus);
    return -1;
}

// Reaps `pid` if it has ended; waits up to `seconds`.
std::optional<int> reap(pid_t pid, double seconds) {
    // Polls with WNOHANG every 10 ms. A timeout gives nullopt, so callers can tell "still running"
    // from an end and escalate.
    const auto start = Clock::now();
    for (;;) {
        int ws = 0;
        pid_t r = ::waitpid(pid, &ws, WNOHANG);
        if (r == pid) return exit_code(ws);
        // waitpid failed, for example because the child was already reaped, and this reads as
        // status -1.
        if (r < 0) return -1;
        // With seconds 0 the child is checked exactly once, which is how running() asks.
        if (seconds_since(start) >= seconds) return std::nullopt;
        sleep_s(0.01);
    }
}

}  // namespace

void sleep_s(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// Outside the picture gives 0xFFFFFFFF, which no 24-bit pixel can equal. Bytes 0x12, 0x34, 0x56
// give 0x123456.
unsigned Shot::rgb_at(int x, int y) const {
    if (x < 0 || y < 0 || x >= w || y >= h) return 0xFFFFFFFFu;
    const unsigned char* p = &rgb[(size_t(y) * w + x) * 3];
    return (unsigned(p[0]) << 16) | (unsigned(p[1]) << 8) | p[2];
}

// Accepts only a binary P6 image with maxval 255, so each sample is one byte and the raster is
// w*h*3 bytes. Leaves `out` untouched on any refusal.
bool parse_ppm(const std::string& bytes, Shot& out) {
    size_t pos = 0;
    // Skips white space and '#' comments up to the line end, then reads one decimal field. It
    // fails when no digit follows.
    auto next_field = [&](long& v) {
        for (;;) {  // white space and comments
            while (pos < bytes.size() && std::isspace((unsigned char)bytes[pos])) ++pos;
            if (pos < bytes.size() && bytes[pos] == '#') {
                while (pos < bytes.size() && bytes[pos] != '\n') ++pos;
                continue;
            }
            break;
        }
        size_t start = pos;
        while (pos < bytes.size() && std::isdigit((unsigned char)bytes[pos])) ++pos;
        if (start == pos) return false;
        v = std::strtol(bytes.substr(start, pos - start).c_str(), nullptr, 10);
        return true;
    };
    if (bytes.size() < 2 || bytes[0] != 'P' || bytes[1] != '6') return false;
    pos = 2;
    long w = 0, h = 0, maxval = 0;
    if (!next_field(w) || !next_field(h) || !next_field(maxval) || maxval != 255) return false;
    // PPM allows exactly one white space byte after maxval. Skipping more would eat raster bytes
    // that happen to look like white space.
    ++pos;  // the single white space character before the raster
    const size_t n = size_t(w) * size_t(h) * 3;
    // A 320x240 picture needs 230400 raster bytes after the header. A shorter input is refused
    // rather than read past its end.
    if (w <= 0 || h <= 0 || bytes.size() < pos + n) return false;
    out.w = int(w);
    out.h = int(h);
    out.rgb.assign(bytes.begin() + pos, bytes.begin() + pos + n);
    return true;
}

// ---------------------------------------------------------------------------------------------

FrameProbe::FrameProbe() {
    // mkstemp makes a unique file. It is grown to the struct's size, mapped shared and zeroed with
    // placement new. The descriptor can close because the mapping stays. On any failure data_
    // stays null, and path_ is still kept so the destructor removes the file.
    std::string pattern = (std::filesystem::temp_directory_path() / "tilemap-frames-XXXXXX").string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) return;
    path_ = pattern;
    if (::ftruncate(fd, sizeof(FrameProbeData)) == 0) {
        void* p = ::mmap(nullptr, sizeof(FrameProbeData), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (p != MAP_FAILED) data_ = new (p) FrameProbeData();
    }
    ::close(fd);
}

// Unmapping here leaves the child's own mapping of the file valid.
FrameProbe::~FrameProbe() {
    if (data_) ::munmap(data_, sizeof(FrameProbeData));
    if (!path_.empty()) ::unlink(path_.c_str());
}

// Reads under the seqlock: the seq must be even before the copy and the same after it, or the copy
// is retried. If every try fails, the result is whatever was last copied, or a default Sample if
// seq never turned even.
FrameProbe::Sample FrameProbe::sample() const {
    Sample s;
    if (!data_) return s;
    for (int tries = 0; tries < 100000; ++tries) {  // a writer that died mid-frame leaves seq odd
        const uint64_t seq = data_->seq.load();
        if (seq % 2 != 0) {
            std::this_thread::yield();
            continue;
        }
        // note_frame adds 1 twice per frame, so seq 6 means three frames done.
        s.frame = seq / 2;
        s.pid = data_->pid, s.mouse_x = data_->mouse_x, s.mouse_y = data_->mouse_y, s.mouse_b = data_->mouse_b;
        s.screen_w = data_->screen_w, s.screen_h = data_->screen_h;
        for (int w = 0; w < 4; ++w) s.keys[w] = data_->keys[w];
        if (data_->seq.load() == seq) break;
    }
    return s;
}

// False until a frame has told the pid, so waits go on while the program starts. A missing stat
// file means the process is gone. The last ')' is used because the command name may itself hold
// one. The state letter after it is Z for a zombie and X for dead.
bool FrameProbe::editor_gone() const {
    const int pid = data_ ? int(data_->pid) : 0;
    if (pid <= 0) return false;
    const auto stat = read_file("/proc/" + std::to_string(pid) + "/stat");
    if (!stat || stat->rfind(')') == std::string::npos) return true;
    const std::string after = stat->substr(stat->rfind(')') + 1);  // " S ..."
    return after.size() < 2 || after[1] == 'Z' || after[1] == 'X';
}

// ---------------------------------------------------------------------------------------------

XSession::XSession(const std::string& screen) {
    // Xvfb's -displayfd writes the chosen display number into the write end of this pipe.
    int number[2];
    if (::pipe(number) != 0) return;
    const pid_t pid = ::fork();
    if (pid < 0) return;
    // The child's stdio goes to /dev/null so the server's messages do not mix with the test's
    // output.
    if (pid == 0) {
        int devnull = ::open("/dev/null", O_RDWR);
        ::dup2(devnull, 0);
        ::dup2(devnull, 1);
        ::dup2(devnull, 2);
        ::close(number[0]);
        // The pipe has no close-on-exec, so the write end survives the exec under this number.
        const std::string fd = std::to_string(number[1]);
        // No autorepeat: a key held across slow frames must not type itself again.
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten",
                 "tcp", "-ardelay", "60000", (char*)nullptr);
        ::_exit(127);
    }
    ::close(number[1]);
    // Xvfb takes a free display itself and writes its number once it accepts clients.
    std::string got;
    // Reads one byte at a time until a newline or the deadline, polling every 50 ms so the
    // deadline is checked.
    const auto start = Clock::now();
    while (got.find('\n') == std::string::npos && seconds_since(start) < kServerStartSeconds) {
        pollfd p = {number[0], POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        char c;
        // read returns 0 once every write end is closed, which happens when the server has ended.
        if (::read(number[0], &c, 1) != 1) break;  // the server ended
        got += c;
    }
    ::close(number[0]);
    // Display ":N". Only here is pid_ set, so a failed start leaves the destructor nothing to stop
    // and display_ empty.
    if (got.find('\n') != std::string::npos) {
        pid_ = pid;
        display_ = ":" + got.substr(0, got.find('\n'));
        return;
    }
    ::kill(pid, SIGKILL);
    // The server did not report in time, so it is killed and reaped so that no zombie stays
    // behind.
    reap(pid, 2.0);
}

// SIGTERM first with 3 s to end, then SIGKILL.
XSession::~XSession() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    if (!reap(pid_, 3.0)) {
        ::kill(pid_, SIGKILL);
        reap(pid_, 2.0);
    }
}

// A probe that is not ok() counts as none. The window offset turns root coordinates into the
// program's screen coordinates for pointer checks.
void XSession::attach(const FrameProbe* probe, int window_x, int window_y) {
    probe_ = probe && probe->ok() ? probe : nullptr;
    window_x_ = window_x;
    window_y_ = window_y;
}

// `args` goes into the shell unquoted, so it must be plain key names, numbers and xdotool words.
// Only exit status 0 counts as success.
bool XSession::xdo(const std::string& args) {
    const std::string cmd = "DISPLAY=" + display_ + " xdotool " + args + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

// Waits for the first sample where `seen` holds, notes its frame, then needs `more` frames beyond
// it. Seen first at frame 10 with more 2, it returns at frame 12 or later. A negative `seconds`
// means the default deadline and a message on timeout; a given deadline fails quietly. probe_ must
// be set. It ends early when the program has gone.
bool XSession::frames_see(const std::function<bool(const FrameProbe::Sample&)>& seen, int more,
                          const std::string& what, double seconds) {
    const bool quiet = seconds >= 0;
    if (!quiet) seconds = kInputSeconds;
    const auto start = Clock::now();
    std::optional<uint64_t> at;
    for (;;) {
        const FrameProbe::Sample s = probe_->sample();
        if (!at && seen(s)) at = s.frame;
        if (at && s.frame >= *at + more) return true;
        if (probe_->editor_gone()) return false;
        if (seconds_since(start) >= seconds) {
            if (quiet) return false;
            std::fprintf(stderr, "x_session: no frame saw %s within %s s\n", what.c_str(),
                         fmt_seconds(kInputSeconds).c_str());
            return false;
        }
        sleep_s(0.002);
    }
}

// Down: two frames see it, and it stays at least `hold` seconds. Up: a frame sees it.
void XSession::key_change(const std::string& key, bool down, double hold) {
    // The hold is timed from before the xdotool call, so the time spent pacing counts toward it.
    const auto start = Clock::now();
    xdo((down ? "keydown " : "keyup ") + key);
    const int code = allegro_key(key);
    // Without a probe or a key code there is nothing to watch, so only the hold is slept.
    if (!probe_ || code == 0) {
        if (probe_) std::fprintf(stderr, "x_session: no key code for %s, unpaced\n", key.c_str());
        sleep_s(hold);
        return;
    }
    // A press must stay down across two frames after one first shows it; a release needs one
    // frame.
    frames_see([&](const FrameProbe::Sample& s) { return s.held(code) == down; }, down ? 2 : 1,
               key + (down ? " down" : " up"));
    if (seconds_since(start) < hold) sleep_s(hold - seconds_since(start));
}

// Without a probe, one xdotool command keeps the hold between press and release.
void XSession::tap(const std::string& key, double hold) {
    if (!probe_) {
        xdo("keydown " + key + " sleep " + fmt_seconds(hold) + " keyup " + key);
        return;
    }
    key_change(key, true, hold);
    key_change(key, false, 0);
}

void XSession::key_down(const std::string& key) {
    if (probe_) key_change(key, true, 0);
    else xdo("keydown " + key);
}
void XSession::key_up(const std::string& key) {
    if (probe_) key_change(key, false, 0);
    else xdo("keyup " + key);
}

// The modifier stays down across the whole tap, so each frame that sees the key also sees the
// modifier.
void XSession::chord(const std::string& modifier, const std::string& key) {
    if (!probe_) {
        xdo("keydown " + modifier + " sleep 0.05 keydown " + key + " sleep 0.12 keyup " + key +
            " sleep 0.05 keyup " + modifier);
        return;
    }
    key_down(modifier);
    tap(key, 0.12);
    key_up(modifier);
}

// Each character becomes its own key name, so "a.b" sends " a period b". Keys go 40 ms apart with
// no frame pacing.
void XSession::type(const std::string& text) {
    std::string keys;
    for (char c : text) {
        keys += ' ';
        if (c == '.')
            keys += "period";
        else if (c == '-')
            keys += "minus";
        else
            keys += c;
    }
    if (!keys.empty()) xdo("key --delay 40" + keys);
}

// Waits only when a frame has been shown and the point lies on the program's screen. Otherwise the
// library would never report it. With the window at 10,20, move(50,60) waits for a frame with the
// pointer at 40,40.
void XSession::move(int x, int y) {
    xdo("mousemove " + std::to_string(x) + " " + std::to_string(y));
    mouse_x_ = x;
    mouse_y_ = y;
    if (!probe_) return;
    const FrameProbe::Sample now = probe_->sample();
    const int wx = x - window_x_, wy = y - window_y_;
    if (now.frame == 0 || wx < 0 || wy < 0 || wx >= now.screen_w || wy >= now.screen_h) return;  // not seen there
    frames_see([&](const FrameProbe::Sample& s) { return s.mouse_x == wx && s.mouse_y == wy; }, 1,
               "the pointer at " + std::to_string(x) + "," + std::to_string(y));
}

// Moving to one pixel off first makes sure a motion event happens even when the pointer is already
// there. The move is retried each second until a frame reports it, the program ends or the input
// deadline passes.
void XSession::settle_at(int x, int y) {
    const auto start = Clock::now();
    do {
        xdo("mousemove " + std::to_string(x - 1) + " " + std::to_string(y - 1) + " mousemove " + std::to_string(x) +
            " " + std::to_string(y));
        mouse_x_ = x;
        mouse_y_ = y;
        if (!probe_) return;
        const int wx = x - window_x_, wy = y - window_y_;
        if (frames_see([&](const FrameProbe::Sample& s) { return s.mouse_x == wx && s.mouse_y == wy; }, 1, "", 1.0))
            return;
    } while (!probe_->editor_gone() && seconds_since(start) < kInputSeconds);
    std::fprintf(stderr, "x_session: no frame saw the pointer settle at %d,%d\n", x, y);
}

// X's buttons 1, 2 and 3 are the library's bits 0, 2 and 1.
void XSession::button_change(int button, bool down) {
    xdo((down ? "mousedown " : "mouseup ") + std::to_string(button));
    // Buttons other than 1 to 3 give bit 0 and are pressed without pacing.
    const int bit = button == 1 ? 1 : button == 2 ? 4 : button == 3 ? 2 : 0;
    if (!probe_ || bit == 0) return;
    frames_see([&](const FrameProbe::Sample& s) { return ((s.mouse_b & bit) != 0) == down; }, down ? 2 : 1,
               "button " + std::to_string(button) + (down ? " down" : " up"));
}

void XSession::button_down(int button) {
    button_change(button, true);
}
void XSession::button_up(int button) {
    button_change(button, false);
}

// With a probe, the pointer is confirmed in place before the press, and the hold is timed from the
// press.
void XSession::hold_button(int x, int y, int button, double hold) {
    if (probe_) {
        move(x, y);
        const auto start = Clock::now();
        button_down(button);
        if (seconds_since(start) < hold) sleep_s(hold - seconds_since(start));
        button_up(button);
        return;
    }
    const std::string b = std::to_string(button);
    // The pause after the move lets a frame see the new position before the press; the one
    // after the release lets a frame see the release there, before a next move comes with it.
    xdo("mousemove " + std::to_string(x) + " " + std::to_string(y) + " sleep 0.05 mousedown " + b +
        " sleep " + fmt_seconds(hold) + " mouseup " + b + " sleep 0.05");
    mouse_x_ = x;
    mouse_y_ = y;
}

// Grabs the root window at 8 bits per sample as PPM on a pipe. Output that does not parse resets
// the result to a default Shot.
Shot XSession::shot() {
    Shot s;
    const std::string cmd = "DISPLAY=" + display_ + " import -window root -depth 8 ppm:- 2>/dev/null";
    FILE* f = ::popen(cmd.c_str(), "r");
    if (!f) return s;
    std::string bytes;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
    ::pclose(f);
    if (!parse_ppm(bytes, s)) s = Shot();
    return s;
}

// Written beside, then renamed: a reader of the folder never sees half a picture.
bool XSession::save_png(const std::string& path) {
    // The pid in the part name keeps runs that share a folder apart. A rename within one folder
    // replaces the file in one step.
    const std::string part = path + ".part-" + std::to_string(::getpid());
    const std::string cmd = "DISPLAY=" + display_ + " import -window root -strip 'png:" + part + "' 2>/dev/null";
    if (std::system(cmd.c_str()) != 0 || std::rename(part.c_str(), path.c_str()) != 0) {
        std::remove(part.c_str());
        return false;
    }
    return true;
}

// Returns the first viewable child of the root in XQueryTree's order. It tries at least once even
// with seconds 0, then every 50 ms until the deadline. A window without a name gets "".
std::optional<TopWindow> XSession::top_window(double seconds) {
    Display* d = XOpenDisplay(display_.c_str());
    if (!d) return std::nullopt;
    std::optional<TopWindow> found;
    const auto start = Clock::now();
    for (bool first = true; !found && (first || seconds_since(start) < seconds); first = false) {
        ::Window root = DefaultRootWindow(d), parent = 0, *children = nullptr;
        unsigned n = 0;
        if (XQueryTree(d, root, &root, &parent, &children, &n)) {
            for (unsigned i = 0; i < n && !found; ++i) {
                XWindowAttributes a;
                if (!XGetWindowAttributes(d, children[i], &a) || a.map_state != IsViewable) continue;
                char* name = nullptr;
                XFetchName(d, children[i], &name);
                found = TopWindow{children[i], a.x, a.y, a.width, a.height, name ? name : ""};
                if (name) XFree(name);
            }
            if (children) XFree(children);
        }
        if (!found) sleep_s(0.05);
    }
    XCloseDisplay(d);
    return found;
}

// Sends WM_DELETE_WINDOW as a window manager does when a window's close button is pressed.
bool XSession::press_close_button(unsigned long window) {
    Display* d = XOpenDisplay(display_.c_str());
    if (!d) return false;
    XEvent e = {};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    const bool sent = XSendEvent(d, window, False, NoEventMask, &e) != 0;
    XCloseDisplay(d);  // flushes the event out
    return sent;
}

// Returns "" once `check` passes. Otherwise it returns the last reason with the deadline, such as
// "no player (after 10.000 s)", screenshots failing included.
std::string XSession::wait_for(const std::function<std::string(const Shot&)>& check, double seconds) {
    const auto start = Clock::now();
    std::string last = "no screenshot taken";
    for (;;) {
        Shot s = shot();
        if (s.w > 0) {
            last = check(s);
            if (last.empty()) return last;
        } else {
            last = "screenshot failed";
        }
        if (seconds_since(start) >= seconds) return last + " (after " + fmt_seconds(seconds) + " s)";
        sleep_s(0.03);
    }
}

// ---------------------------------------------------------------------------------------------

Process::Process(const std::string& exe, const std::string& cwd, const std::string& display,
                 const std::vector<std::string>& env, const std::vector<std::string>& args) {
    // argv points into `line`, which lives until the exec, and exe is argv[0].
    std::vector<std::string> line = {exe};
    line.insert(line.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : line) argv.push_back(a.data());
    argv.push_back(nullptr);
    // Truncated at each start, so after the program ends these files hold only this run's output,
    // which the tests read.
    const std::string out = cwd + "/stdout.txt";
    const std::string err = cwd + "/stderr.txt";
    pid_t pid = ::fork();
    if (pid < 0) return;
    if (pid == 0) {
        // 126 and 127 follow the shell's codes for "could not run" and "not found".
        if (::chdir(cwd.c_str()) != 0) ::_exit(126);
        ::setenv("DISPLAY", display.c_str(), 1);
        // Each entry must be "NAME=value".
        for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
        ::setenv("XDG_STATE_HOME", (cwd + "/state").c_str(), 1);  // recovery files stay in cwd
        int in = ::open("/dev/null", O_RDONLY);
        int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(in, 0);
        ::dup2(o, 1);
        ::dup2(e, 2);
        ::execv(exe.c_str(), argv.data());
        ::_exit(127);
    }
    pid_ = pid;
    // Waits out the library's start-up pointer warp so that the first input is not lost.
    sleep_s(kProgramSettleSeconds);
}

Process::~Process() {
    kill();
}

// The first status found is kept, so later waits return it again; a failed fork gives -1.
std::optional<int> Process::wait(double seconds) {
    if (status_) return status_;
    if (pid_ <= 0) return -1;
    status_ = reap(pid_, seconds);
    return status_;
}

bool Process::running() {
    // A single poll: true while no status has been reaped.
    return pid_ > 0 && !wait(0);
}

void Process::signal(int number) {
    // Once reaped, the pid may belong to another process, so it is not signalled.
    if (pid_ > 0 && !status_) ::kill(pid_, number);
}

// Reads utime and stime from /proc in clock ticks: 250 ticks at 100 per second is 2.5 s. Gives -1
// when the stat file cannot be read or parsed.
double Process::cpu_seconds() {
    const auto stat = read_file("/proc/" + std::to_string(pid_) + "/stat");
    if (!stat || stat->rfind(')') == std::string::npos) return -1;
    // After "pid (name)": state and 10 more fields, then utime and stime in clock ticks.
    std::istringstream rest(stat->substr(stat->rfind(')') + 1));
    std::string field;
    // Skips the state and the ten fields that follow it.
    for (int i = 0; i < 11; ++i) rest >> field;
    long long user = 0, system = 0;
    if (!(rest >> user >> system)) return -1;
    return double(user + system) / double(::sysconf(_SC_CLK_TCK));
}

// Does nothing once a status has been reaped; otherwise kills and waits up to 5 s.
void Process::kill() {
    if (pid_ <= 0 || status_) return;
    ::kill(pid_, SIGKILL);
    status_ = reap(pid_, 5.0);
}

// ---------------------------------------------------------------------------------------------

bool copy_file(const std::string& from, const std::string& to) {
    // Errors land in `ec` instead of throwing, and false means nothing was copied.
    std::error_code ec;
    return std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, ec);
}

// Reads the whole file as bytes; nullopt when it cannot be opened.
std::optional<std::string> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Replaces any old content. True only if the stream is still good after the write.
bool write_file(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    return bool(out);
}

}  // namespace e2e
