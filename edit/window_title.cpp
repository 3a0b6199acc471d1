/*
 * Builds the window title and sets it only when something in it changed. note_file_result clears
 * shown, forcing the next show_title to set the title; show_title compares the name, the unsaved
 * mark, the status and whether a result is showing against what it last set.
 */
#include "edit/window_title.h"

#include "base/one_line.h"
#include "platform/platform.h"

namespace {

bool result_lasts(const WindowTitle& t, double now) { return !t.result.empty() && now < t.result_until; }

}  // namespace

std::string title_text(const WindowTitle& t, const std::string& name, bool unsaved, double now) {
    std::string text = one_line(name.empty() ? kNoName : name);
    if (unsaved) text += '*';
    text += " - tilemap";
    if (!t.status.empty()) text += " [" + one_line(t.status) + "]";
    if (result_lasts(t, now)) text += ": " + one_line(t.result);
    return text;
}

void note_file_result(WindowTitle& t, const std::string& result) {
    t.result = result;
    // The result shows until kResultSeconds past now on the platform clock.
    t.result_until = platform::seconds() + kResultSeconds;
    t.shown = false;
}

void show_title(WindowTitle& t, const std::string& name, bool unsaved) {
    const double now = platform::seconds();
    const bool result = result_lasts(t, now);
    // When a result expires, shown_result no longer matches, so the title is set once more without
    // it.
    if (t.shown && unsaved == t.shown_unsaved && result == t.shown_result && name == t.shown_name &&
        t.status == t.shown_status)
        return;
    platform::set_title(title_text(t, name, unsaved, now).c_str());
    t.shown = true;
    t.shown_unsaved = unsaved;
    t.shown_result = result;
    t.shown_name = name;
    t.shown_status = t.status;
}
