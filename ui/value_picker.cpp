/*
 * Runs a modal loop that pages through a rule layer's values and returns the value clicked. Each
 * page holds 38 rows, in two columns of 19. On each frame the loop reads PgUp and PgDn presses,
 * notes Shift, redraws, then hit-tests the click. The hit-test uses the same row_x and row_y
 * geometry as drawing, so both move together. Shift-clicks gather values into the caller's set and
 * keep the loop running, while a plain click ends it.
 */
#include "ui/value_picker.h"

#include <algorithm>
#include <string>

#include "base/one_line.h"
#include "platform/display.h"
#include "platform/platform.h"
#include "platform/stop_signal.h"
#include "render/value_colour.h"
#include "ui/mouse_clicks.h"

namespace {

constexpr int kTop = 14, kRowH = 11, kRows = 19, kColumns = 2, kColumnW = 158, kLeft = 2;
constexpr int kPerPage = kRows * kColumns;
// Characters of a name that fit beside the swatch at 8 pixels each: (158 - 14) / 8 = 18.
constexpr size_t kNameChars = (kColumnW - 14) / 8;
constexpr int kSetMark = 3;

bool shift_held() { return platform::key_held(KEY_LSHIFT) || platform::key_held(KEY_RSHIFT); }

bool in_set(const std::vector<uint16_t>& set, uint16_t v) { return std::find(set.begin(), set.end(), v) != set.end(); }

// Slots 0..18 fill the left column and 19..37 the right; slot 20 lands at x 160, y 25.
int row_x(int slot) { return kLeft + slot / kRows * kColumnW; }
int row_y(int slot) { return kTop + slot % kRows * kRowH; }

void draw(const RuleLayer& rules, const RGB* palette, uint16_t current, const std::vector<uint16_t>& set, int page) {
    clear_to_color(buffer, kBackground);
    const int pages = (int(rules.values.size()) + kPerPage - 1) / kPerPage;
    std::string title = one_line(rules.name).substr(0, 24) + ": values";
    if (pages > 1) title += " " + std::to_string(page + 1) + "/" + std::to_string(pages) + " PgUp PgDn";
    textout_centre_ex(buffer, font, title.c_str(), 160, 3, kInk, -1);
    for (int slot = 0; slot < kPerPage; ++slot) {
        const size_t i = size_t(page * kPerPage + slot);
        if (i >= rules.values.size()) break;
        const GridValue& v = rules.values[i];
        const int x = row_x(slot), y = row_y(slot);
        if (v.value == current) rect(buffer, x, y, x + kColumnW - 3, y + kRowH - 1, kInk);
        rectfill(buffer, x + 2, y + 2, x + 9, y + 8, value_colour(palette, v.colour));
        rect(buffer, x + 2, y + 2, x + 9, y + 8, kInk);
        if (in_set(set, uint16_t(v.value))) rectfill(buffer, x + 2, y + 2, x + 1 + kSetMark, y + 1 + kSetMark, kInk);
        std::string name = std::to_string(v.value) + (v.name.empty() ? "" : " " + one_line(v.name));
        // A name over 18 characters keeps 17 and ends in "~".
        if (name.size() > kNameChars) name = name.substr(0, kNameChars - 1) + "~";
        textout_ex(buffer, font, name.c_str(), x + 13, y + 2, kInk, -1);
    }
}

// The value of the row clicked, or 0.
uint16_t clicked_value(const RuleLayer& rules, int page) {
    for (int slot = 0; slot < kPerPage; ++slot) {
        const size_t i = size_t(page * kPerPage + slot);
        if (i >= rules.values.size()) break;
        const int x = row_x(slot), y = row_y(slot);
        if (mouse_clicked_in(y, y + kRowH - 1, x, x + kColumnW - 3)) return uint16_t(rules.values[i].value);
    }
    return 0;
}

}  // namespace

std::optional<uint16_t> pick_value(const RuleLayer& rules, const RGB* palette, uint16_t current,
                                   std::vector<uint16_t>& set) {
    set.clear();
    // 38 values give last page 0 and 39 give 1; an empty list also gives 0.
    const int last_page = std::max(0, (int(rules.values.size()) - 1) / kPerPage);
    int page = 0;
    // Opens on the page that holds current; current at index 40 starts on page 1.
    for (size_t i = 0; i < rules.values.size(); ++i)
        if (rules.values[i].value == current) page = int(i) / kPerPage;
    // Seeded with the keys' state on entry, so a key still held from before turns no page until it
    // is released and pressed again.
    bool up_held = platform::key_held(KEY_PGUP), down_held = platform::key_held(KEY_PGDN);
    std::optional<uint16_t> chosen;
    reset_mouse_clicks();
    while (!stop_requested() && !platform::key_held(KEY_ESC)) {
        poll_mouse_clicks();
        const bool up = platform::key_held(KEY_PGUP), down = platform::key_held(KEY_PGDN);
        if (up && !up_held) page = std::max(0, page - 1);
        if (down && !down_held) page = std::min(last_page, page + 1);
        up_held = up, down_held = down;
        const bool adding = shift_held();  // as the click is seen
        draw(rules, palette, current, set, page);
        present_frame();
        const uint16_t v = clicked_value(rules, page);
        end_frame_clicks();
        // Once a set exists, every click joins it, and the clicked value becomes current so its
        // row is framed.
        if (v != 0 && (adding || !set.empty())) {
            if (!in_set(set, v)) set.push_back(v);
            current = v;
        }
        // A click without Shift ends the loop, whether or not it also joined the set.
        if (v != 0 && !adding) {
            chosen = v;
            break;
        }
    }
    // Leaving by Escape or a stop request discards the gathered set.
    if (!chosen) set.clear();
    while (platform::key_held(KEY_ESC) && !stop_requested()) present_frame();
    // A stop request returns nothing even when a value was chosen.
    if (stop_requested()) return std::nullopt;
    return chosen;
}
