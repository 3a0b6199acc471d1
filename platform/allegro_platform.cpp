#include "platform/platform.h"

#include <cerrno>
#include <cstdlib>

#include "platform/stop_signal.h"

namespace platform {

bool init(const char*& error) {
    // Without a display the library does not start, and its devices would crash.
    if (install_allegro(SYSTEM_AUTODETECT, &errno, atexit) != 0) {
        error = allegro_error[0] ? allegro_error : "no system driver (is there an X display?)";
        return false;
    }
    install_keyboard();
    install_mouse();
    install_timer();
    set_color_depth(8);
    if (set_gfx_mode(GFX_AUTODETECT, 320, 240, 0, 0) != 0) {
        error = allegro_error;
        return false;
    }
    install_stop_signals();  // after the library, which sets its own SIGTERM handler
    return true;
}

bool key_held(int scancode) { return key[scancode] != 0; }
int mouse_x() { return ::mouse_x; }
int mouse_y() { return ::mouse_y; }
int mouse_b() { return ::mouse_b; }
bool key_waiting() { return keypressed() != 0; }
int read_key() { return readkey(); }

void present(BITMAP* bmp, bool with_pointer) {
    if (with_pointer) show_mouse(bmp);
    blit(bmp, screen, 0, 0, 0, 0, bmp->w, bmp->h);
    if (with_pointer) show_mouse(nullptr);
}

void set_palette(const RGB* pal) { ::set_palette(pal); }

void pause(long iterations) {
    for (volatile long i = 0; i < iterations; i = i + 1) {
    }
}

}  // namespace platform
