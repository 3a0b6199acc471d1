#include "platform/platform.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/frame_pacer.h"
#include "base/sizes.h"
#include "platform/stop_signal.h"

namespace platform {

namespace {

struct Screen {
    bool window = false;
    int scale = 1;
    BITMAP* frame = nullptr;   // scale > 1: the presented bitmap, with the pointer drawn in
    BITMAP* scaled = nullptr;  // scale > 1: the frame at the window's size
    FramePacer pacer;
};

Screen shown;

const char* failure(const char* what, const char* fallback) {
    static char text[ALLEGRO_ERROR_SIZE + 64];
    std::snprintf(text, sizeof text, "cannot %s: %s", what, allegro_error[0] ? allegro_error : fallback);
    return text;
}

void on_close_button() { stop_signal = kWindowClosed; }

int scale_for(const ScreenMode& mode) {
    if (!mode.window) return 1;
    if (mode.scale > 0) return mode.scale;
    int w = 0, h = 0;
    return get_desktop_resolution(&w, &h) == 0 ? fitting_scale(w, h) : 1;
}

// The pointer as show_mouse draws it, at the position on the frame.
void draw_pointer(BITMAP* bmp) {
    draw_sprite(bmp, mouse_sprite, mouse_x() - mouse_x_focus, mouse_y() - mouse_y_focus);
}

}  // namespace

bool init(const ScreenMode& mode, const char*& error) {
    // Without a display the library does not start, and its devices would crash.
    const char* screen_of_mode = mode.window ? "open a window" : "open the 320x240 8-bit screen";
    if (install_allegro(SYSTEM_AUTODETECT, &errno, atexit) != 0) {
        error = failure(screen_of_mode, "no system driver (is there an X display?)");
        return false;
    }
    // Without a keyboard Escape could never end the editor.
    if (install_keyboard() != 0) {
        error = failure("use the keyboard", "no keyboard driver");
        return false;
    }
    if (install_mouse() < 0) {
        error = failure("use the mouse", "no mouse driver");
        return false;
    }
    if (install_timer() != 0) {
        error = failure("use the timer", "no timer driver");
        return false;
    }
    set_color_depth(8);
    shown.window = mode.window;
    shown.scale = scale_for(mode);
    const int card = mode.window ? GFX_AUTODETECT_WINDOWED : GFX_AUTODETECT;
    const int w = kScreenW * shown.scale, h = kScreenH * shown.scale;
    if (set_gfx_mode(card, w, h, 0, 0) != 0) {
        char window[64];
        std::snprintf(window, sizeof window, "open an 8-bit window of %dx%d", w, h);
        error = failure(mode.window ? window : screen_of_mode, "no graphics mode");
        return false;
    }
    if (shown.scale > 1) {
        shown.frame = create_bitmap_ex(8, kScreenW, kScreenH);
        shown.scaled = create_bitmap_ex(8, w, h);
        if (!shown.frame || !shown.scaled) {
            error = "cannot scale the window: out of memory";
            return false;
        }
    }
    shown.pacer = FramePacer(mode.fps);
    set_close_button_callback(on_close_button);
    install_stop_signals();  // after the library, which sets its own SIGTERM handler
    return true;
}

bool key_held(int scancode) { return key[scancode] != 0; }
int mouse_x() { return std::clamp(::mouse_x / shown.scale, 0, kScreenW - 1); }
int mouse_y() { return std::clamp(::mouse_y / shown.scale, 0, kScreenH - 1); }
int mouse_b() { return ::mouse_b; }
int mouse_z() { return ::mouse_z; }  // in a window the X driver counts buttons 4 and 5
bool key_waiting() { return keypressed() != 0; }
int read_key() { return readkey(); }

void present(BITMAP* bmp, bool with_pointer) {
    if (shown.scale == 1) {
        if (with_pointer) show_mouse(bmp);
        blit(bmp, screen, 0, 0, 0, 0, bmp->w, bmp->h);
        if (with_pointer) show_mouse(nullptr);
    } else {
        // The copy is a frame of known size, which stretch_blit needs: it does not clip its source.
        blit(bmp, shown.frame, 0, 0, 0, 0, kScreenW, kScreenH);
        if (with_pointer) draw_pointer(shown.frame);
        // Nearest neighbour at a whole ratio: every frame pixel becomes a scale x scale block.
        stretch_blit(shown.frame, shown.scaled, 0, 0, kScreenW, kScreenH, 0, 0, SCREEN_W, SCREEN_H);
        blit(shown.scaled, screen, 0, 0, 0, 0, SCREEN_W, SCREEN_H);
    }
    if (shown.pacer.paced()) std::this_thread::sleep_until(shown.pacer.next_frame(FramePacer::Clock::now()));
}

void set_palette(const RGB* pal) { ::set_palette(pal); }

void pause(long iterations) {
    for (volatile long i = 0; i < iterations; i = i + 1) {
    }
}

void set_title(const char* text) {
    if (shown.window) set_window_title(text);
}

double seconds() {
    return std::chrono::duration<double>(FramePacer::Clock::now().time_since_epoch()).count();
}

}  // namespace platform
