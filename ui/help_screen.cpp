/*
 * Shows a list of text lines a page at a time, between a heading band and a key-hint band, and
 * redraws every frame. run_help_screen moves a top index by key presses, clamps it and calls draw,
 * which prints the visible range and a count of the lines shown.
 */
#include "ui/help_screen.h"

#include <algorithm>

#include "platform/display.h"
#include "platform/key_presses.h"
#include "platform/platform.h"
#include "platform/stop_signal.h"

namespace {

constexpr int kLineH = 9;                // 8 pixels of glyph and one between lines
constexpr int kBandH = 12;               // the heading above the lines and the key hint below
constexpr int kTextX = 0, kTextTop = kBandH + 2;
// The lines that fit between the two bands, less a 2-pixel gap at each band. A part line at the
// bottom is not counted.
constexpr int kPageLines = (kScreenH - 2 * kBandH - 4) / kLineH;
constexpr int kBandTextY = 2;

void draw(const std::vector<std::string>& lines, int top) {
    const int n = int(lines.size());
    clear_to_color(buffer, kBackground);
    rectfill(buffer, 0, 0, kScreenW - 1, kBandH - 1, kPanelColour);
    rectfill(buffer, 0, kScreenH - kBandH, kScreenW - 1, kScreenH - 1, kPanelColour);
    textout_ex(buffer, font, "HELP: KEYS AND BUTTONS", 4, kBandTextY, kInk, -1);
    // An empty list shows 0-0/0. Otherwise, if a page held 24 lines, top 0 of 30 lines would show
    // 1-24/30.
    textprintf_right_ex(buffer, font, kScreenW - 4, kBandTextY, kInk, -1, "%d-%d/%d", n ? top + 1 : 0,
                        std::min(n, top + kPageLines), n);
    textout_ex(buffer, font, "UP DOWN PGUP PGDN  ESC F1 ENTER: BACK", 4, kScreenH - kBandH + kBandTextY,
               kInk, -1);
    for (int i = 0; i < kPageLines && top + i < n; ++i)
        textout_ex(buffer, font, lines[std::size_t(top + i)].c_str(), kTextX, kTextTop + i * kLineH, kInk, -1);
}

}  // namespace

void run_help_screen(const std::vector<std::string>& lines) {
    // The largest top that still fills a page. A list shorter than a page gives 0, so it never
    // scrolls.
    const int last_top = std::max(0, int(lines.size()) - kPageLines);
    int top = 0;
    ScreenKeys keys;
    while (!stop_requested()) {
        keys.look();
        if (keys.pressed(KEY_ESC) || keys.pressed(KEY_F1) || keys.pressed(KEY_ENTER)) break;
        if (keys.pressed(KEY_UP)) top -= 1;
        if (keys.pressed(KEY_DOWN)) top += 1;
        if (keys.pressed(KEY_PGUP)) top -= kPageLines;
        if (keys.pressed(KEY_PGDN)) top += kPageLines;
        // Clamping after all four keys makes a PgDn past the end stop on the last full page,
        // instead of leaving blank rows.
        top = std::clamp(top, 0, last_top);
        draw(lines, top);
        present_buffer();
    }
    while (platform::key_held(KEY_ESC) && !stop_requested()) present_buffer();
}
