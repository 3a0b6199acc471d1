/*
 * Implements two prompts. text_entry types into the shared entry_text one queued key per frame
 * until Enter is held. own_text_prompt edits a private string with every queued key and ends on a
 * press of Enter or Escape. prompt_text and prompt_number choose between them by key profile.
 * Numbers are read from the text and clamped to int32.
 */
#include "ui/text_entry.h"

#include <algorithm>
#include <cstdlib>

#include "platform/display.h"
#include "platform/key_presses.h"
#include "platform/platform.h"
#include "platform/stop_signal.h"
#include "ui/text_box.h"

// Shared by every classic prompt and kept between them.
char entry_text[kEntryTextSize] = {};

namespace {

constexpr int kFirstPrintable = 32, kLastPrintable = 126;
constexpr int kCharW = 8;
constexpr size_t kMaxChars = kEntryTextSize - 1;

// One queued key: printable characters are typed at n, cutting what followed; Backspace steps
// back over typed ones; every other key is dropped, as are characters past the buffer's end.
void take_key(int& n) {
    const int k = platform::read_key();
    // The key's low byte is the character and the next byte is the scancode.
    const int ch = k & 0xff, scancode = (k >> 8) & 0xff;
    if (ch >= kFirstPrintable && ch <= kLastPrintable) {
        // Typing stops at 127 characters, so the terminator always fits.
        if (n >= kEntryTextSize - 1) return;
        entry_text[n] = char(ch);
        entry_text[++n] = '\0';
    } else if (scancode == KEY_BACKSPACE && n > 0) {
        entry_text[--n] = '\0';
    }
}

void draw_box(int x, int y, int w, int h, const char* caption, const char* text, int n) {
    rectfill(buffer, x, y, x + w, y + h, kPanelColour);
    rect(buffer, x, y, x + w, y + h, kInk);
    textout_centre_ex(buffer, font, caption, x + w / 2, y + 2, kInk, -1);
    textout_ex(buffer, font, text, x + 5, y + 25, kInk, -1);
    // The cursor is a short vertical line at x + 5 + 8n, the left edge of the next character's
    // cell.
    line(buffer, x + kCharW * n + 5, y + 30, x + kCharW * n + 5, y + 25, kInk);
}

// atoi's value, with numbers beyond int32 clamped instead of undefined.
int32_t text_value(const char* text) {
    // Text with no leading number gives 0. Text such as "99999999999" clamps to INT32_MAX.
    const long long v = std::strtoll(text, nullptr, 10);
    return int32_t(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
}

enum class Ending { none, enter, escape };

// The tiled prompt's queued keys, all of them, in order: an Enter or Escape among them ends it
// with what was typed before.
Ending take_queued(std::string& text) {
    // Drains the whole queue each frame, so fast typing loses no keys. Keys after an Enter or
    // Escape stay queued.
    while (platform::key_waiting()) {
        const int k = platform::read_key();
        const int ch = k & 0xff, scancode = (k >> 8) & 0xff;
        if (scancode == KEY_ENTER) return Ending::enter;
        if (scancode == KEY_ESC) return Ending::escape;
        if (ch >= kFirstPrintable && ch <= kLastPrintable) {
            if (text.size() < kMaxChars) text += char(ch);
        } else if (scancode == KEY_BACKSPACE && !text.empty()) {
            text.pop_back();
        }
    }
    return Ending::none;
}

bool own_text_prompt(int x, int y, int w, int h, const char* caption, std::string& text) {
    platform::drop_queued_keys();  // typed before it opened
    // Text longer than 127 characters is cut before editing.
    std::string typed = text.substr(0, kMaxChars);
    ScreenKeys keys;
    while (!stop_requested()) {
        keys.look();
        const Ending ending = take_queued(typed);
        // Escape ends the prompt whether it came as a queued key or as a press seen by ScreenKeys.
        if (ending == Ending::escape || keys.pressed(KEY_ESC)) return false;
        if (ending == Ending::enter || keys.pressed(KEY_ENTER)) {
            text = typed;
            return true;
        }
        // The cursor is always drawn at the end, since editing only appends or removes at the end.
        draw_prompt_box(buffer, x, y, w, h, caption, typed, typed.size());
        present_buffer();
    }
    return false;
}

}  // namespace

int32_t text_entry(int x, int y, int w, int h, const char* caption) {
    // n starts at 0 while entry_text keeps the last prompt's text. The first typed character
    // replaces it, and with nothing typed the old text is returned.
    int n = 0;
    while (!stop_requested()) {
        if (platform::key_waiting()) take_key(n);
        draw_box(x, y, w, h, caption, entry_text, n);
        present_buffer();
        // Enter is tested as held after drawing. A held Enter ends the prompt even if it was
        // pressed before it opened.
        if (platform::key_held(KEY_ENTER)) break;
    }
    return text_value(entry_text);
}

bool prompt_text(int x, int y, int w, int h, const char* caption, KeyProfile keys, std::string& text) {
    if (keys == KeyProfile::tiled) return own_text_prompt(x, y, w, h, caption, text);
    text_entry(x, y, w, h, caption);
    text = entry_text;
    // False only for a stop request. The classic prompt has no cancel.
    return !stop_requested();
}

bool prompt_file_name(KeyProfile keys, std::string& name) { return prompt_text(5, 5, 150, 50, "filename", keys, name); }

int32_t prompt_number(int x, int y, int w, int h, const char* caption, KeyProfile keys, int32_t value) {
    if (keys == KeyProfile::classic) return text_entry(x, y, w, h, caption);
    std::string text = std::to_string(value);
    // Escape or a stop returns the starting value unchanged.
    return own_text_prompt(x, y, w, h, caption, text) ? text_value(text.c_str()) : value;
}
