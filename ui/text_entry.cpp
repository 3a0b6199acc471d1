#include "ui/text_entry.h"

#include <algorithm>
#include <cstdlib>

#include "platform/display.h"
#include "platform/platform.h"
#include "platform/stop_signal.h"
#include "ui/text_box.h"

char entry_text[kEntryTextSize] = {};

namespace {

constexpr int kFirstPrintable = 32, kLastPrintable = 126;

// One queued key: printable characters are typed at n, cutting what followed; Backspace steps
// back over typed ones; every other key is dropped, as are characters past the buffer's end.
void take_key(int& n) {
    const int k = platform::read_key();
    const int ch = k & 0xff, scancode = (k >> 8) & 0xff;
    if (ch >= kFirstPrintable && ch <= kLastPrintable) {
        if (n >= kEntryTextSize - 1) return;
        entry_text[n] = char(ch);
        entry_text[++n] = '\0';
    } else if (scancode == KEY_BACKSPACE && n > 0) {
        entry_text[--n] = '\0';
    }
}

void draw_box(int x, int y, int w, int h, const char* caption, int n) {
    rectfill(buffer, x, y, x + w, y + h, kPanelColour);
    rect(buffer, x, y, x + w, y + h, kInk);
    textout_centre_ex(buffer, font, caption, x + w / 2, y + 2, kInk, -1);
    textout_ex(buffer, font, entry_text, x + 5, y + 25, kInk, -1);
    line(buffer, x + 8 * n + 5, y + 30, x + 8 * n + 5, y + 25, kInk);
}

// atoi's value, with numbers beyond int32 clamped instead of undefined.
int32_t text_value() {
    const long long v = std::strtoll(entry_text, nullptr, 10);
    return int32_t(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

int32_t text_entry(int x, int y, int w, int h, const char* caption, KeyProfile keys) {
    int n = 0;
    while (!stop_requested()) {
        if (platform::key_waiting()) take_key(n);
        if (keys == KeyProfile::tiled)
            draw_prompt_box(buffer, x, y, w, h, caption, entry_text, size_t(n));
        else
            draw_box(x, y, w, h, caption, n);
        present_buffer();
        if (platform::key_held(KEY_ENTER)) break;
    }
    return text_value();
}

void prompt_file_name(KeyProfile keys) { text_entry(5, 5, 150, 50, "filename", keys); }
