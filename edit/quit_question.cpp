/*
 * Carries out the two-press quit. ask_to_quit sets quitting at once when no unsaved change shows
 * or a question still stands; otherwise it opens the question until the deadline kept in
 * quit_asked_until. draw_quit_question shows the box only while that deadline lies ahead.
 */
#include "edit/quit_question.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "edit/editor_state.h"
#include "edit/map_edit.h"
#include "edit/window_title.h"
#include "platform/display.h"
#include "platform/platform.h"

namespace {

constexpr const char* kLines[] = {"Unsaved changes:", "Ctrl+Q or close again", "quits (a copy is kept)"};
constexpr int kLineH = 10, kMargin = 6, kCharW = 8;

bool question_stands(const EditorState& s) { return platform::seconds() < s.quit_asked_until; }

}  // namespace

void ask_to_quit(EditorState& s, const Document& d) {
    if (!unsaved_changes_shown(d) || question_stands(s)) {
        s.quitting = true;
        return;
    }
    s.quit_asked_until = platform::seconds() + kResultSeconds;
    note_file_result(s.title, "unsaved changes: Ctrl+Q or close again to quit, keeping a recovery copy");
}

void draw_quit_question(BITMAP* target, const EditorState& s) {
    if (!question_stands(s)) return;
    int w = 0;
    for (const char* line : kLines) w = std::max(w, kCharW * int(std::char_traits<char>::length(line)));
    const int n = int(std::size(kLines));
    // The box is centred in the view and sized to the widest line at kCharW pixels a character:
    // the widest line, 22 characters, gives 176 pixels plus kMargin on each side.
    const int x0 = (s.view_w - w) / 2 - kMargin, y0 = (s.view_h - n * kLineH) / 2 - kMargin;
    const int x1 = x0 + w + 2 * kMargin, y1 = y0 + n * kLineH + 2 * kMargin;
    rectfill(target, x0, y0, x1, y1, kPanelColour);
    rect(target, x0, y0, x1, y1, kInk);
    for (int i = 0; i < n; ++i) textout_ex(target, font, kLines[i], x0 + kMargin, y0 + kMargin + i * kLineH, kInk, -1);
}
