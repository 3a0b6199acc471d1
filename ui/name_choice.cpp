/*
 * Lists up to 19 names as rows under a title and waits until one is clicked, Escape is held, or a
 * stop is requested. It returns the index of the clicked row, or nothing. Rows are drawn and
 * hit-tested in the same pass, so a click counts on the row as it was just drawn.
 */
#include "ui/name_choice.h"

#include "base/one_line.h"
#include "platform/display.h"
#include "platform/platform.h"
#include "platform/stop_signal.h"
#include "ui/mouse_clicks.h"

namespace {

constexpr int kLeft = 4, kRight = 315, kTop = 14, kRowH = 11, kRows = 19;
// (315 - 4 - 4) / 8 gives 38 characters in a row.
constexpr size_t kNameChars = size_t(kRight - kLeft - 4) / 8;
constexpr long kFramePause = 1000000;

}  // namespace

std::optional<size_t> choose_name(const std::string& title, const std::vector<std::string>& names) {
    std::optional<size_t> chosen;
    reset_mouse_clicks();
    while (!chosen && !stop_requested() && !platform::key_held(KEY_ESC)) {
        poll_mouse_clicks();
        clear_to_color(buffer, kBackground);
        textout_centre_ex(buffer, font, one_line(title).substr(0, 39).c_str(), 160, 3, kInk, -1);
        // Names past the 19th are neither drawn nor choosable.
        for (size_t i = 0; i < names.size() && i < size_t(kRows); ++i) {
            const int y = kTop + int(i) * kRowH;
            rectfill(buffer, kLeft, y, kRight, y + kRowH - 1, kPanelColour);
            std::string name = one_line(names[i]);
            if (name.size() > kNameChars) name = name.substr(0, kNameChars - 1) + "~";
            textout_ex(buffer, font, name.c_str(), kLeft + 2, y + 2, kInk, -1);
            if (mouse_clicked_in(y, y + kRowH - 1, kLeft, kRight)) chosen = i;
        }
        present_frame();
        end_frame_clicks();
        if (!chosen) platform::pause(kFramePause);
    }
    while (platform::key_held(KEY_ESC) && !stop_requested()) present_frame();
    // By here Escape is up, as the loop above waits for its release. A stop request gives no
    // choice, even if a row was clicked in the same frame.
    return stop_requested() ? std::nullopt : chosen;
}
