/*
 * Edits a copy of the given text from queued key codes and writes it back only on an Enter press,
 * so a cancel or a stop leaves the caller's text as it was. The classic profile takes one queued
 * key per frame and draws its own box with the tail of the text. The tiled profile empties the
 * whole queue each frame, watches for Escape, and draws through draw_prompt_box.
 */
#include "ui/long_text_prompt.h"

#include "base/one_line.h"
#include "platform/display.h"
#include "platform/key_presses.h"
#include "platform/platform.h"
#include "platform/stop_signal.h"
#include "ui/text_box.h"

namespace {

constexpr int kFirstPrintable = 32, kLastPrintable = 126;
constexpr int kBoxX = 5, kBoxY = 95, kBoxW = 310, kBoxH = 40;
constexpr int kCharW = 8;
// (310 - 10) / 8 gives 37 characters. One is kept for the cursor, which leaves 36.
constexpr size_t kShown = (kBoxW - 10) / kCharW - 1;  // the text's tail that fits, and the cursor

void take_key(std::string& text, size_t max) {
    const int k = platform::read_key();
    // The character sits in the low byte of the key code and the scancode in the next byte.
    const int ch = k & 0xff, scancode = (k >> 8) & 0xff;
    if (ch >= kFirstPrintable && ch <= kLastPrintable) {
        // Only bytes from 32 to 126 are added here. Once `max` bytes are held, further ones are
        // dropped.
        if (text.size() < max) text += char(ch);
    } else if (scancode == KEY_BACKSPACE && !text.empty()) {
        while (text.size() > 1 && (text.back() & 0xc0) == 0x80) text.pop_back();  // continuation bytes
        // The loop above drops trailing bytes of the form 10xxxxxx but keeps at least one byte, so
        // this pop takes the lead byte and removes one whole character.
        text.pop_back();
    }
}

void draw_box(const char* caption, const std::string& text) {
    const std::string shown = one_line(text.size() > kShown ? text.substr(text.size() - kShown) : text);
    rectfill(buffer, kBoxX, kBoxY, kBoxX + kBoxW, kBoxY + kBoxH, kPanelColour);
    rect(buffer, kBoxX, kBoxY, kBoxX + kBoxW, kBoxY + kBoxH, kInk);
    textout_centre_ex(buffer, font, caption, kBoxX + kBoxW / 2, kBoxY + 2, kInk, -1);
    textout_ex(buffer, font, shown.c_str(), kBoxX + 5, kBoxY + 25, kInk, -1);
    // The cursor follows the last shown character. For example, 10 characters put it at x 5 + 5 +
    // 80 = 90.
    const int cursor = kBoxX + 5 + kCharW * int(shown.size());
    line(buffer, cursor, kBoxY + 30, cursor, kBoxY + 25, kInk);
}

}  // namespace

bool long_text_prompt(const char* caption, std::string& text, size_t max, KeyProfile keys) {
    const bool tiled = keys == KeyProfile::tiled;
    if (tiled)
        platform::drop_queued_keys();  // typed before it opened
    std::string typed = text;
    // An Enter still held when the prompt opens must go up and come down again before it ends the
    // prompt.
    bool enter_was_held = platform::key_held(KEY_ENTER);
    ScreenKeys escape;
    while (!stop_requested()) {
        if (tiled) {
            escape.look();
            if (escape.pressed(KEY_ESC)) return false;
            while (platform::key_waiting()) take_key(typed, max);  // all typed before an Enter
        } else if (platform::key_waiting()) {
            take_key(typed, max);
        }
        if (tiled) {
            const std::string shown = one_line(typed);
            draw_prompt_box(buffer, kBoxX, kBoxY, kBoxW, kBoxH, caption, shown, shown.size());
        } else {
            draw_box(caption, typed);
        }
        present_buffer();
        const bool enter = platform::key_held(KEY_ENTER);
        if (enter && !enter_was_held) {
            text = std::move(typed);
            return true;
        }
        enter_was_held = enter;
    }
    return false;
}
