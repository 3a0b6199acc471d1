// The window's title: the map's file name, a * while the map has unsaved changes, and for a few
// seconds the result of the last save or load. Nothing of it is drawn into the frame.
#pragma once

#include <string>

constexpr double kResultSeconds = 4.0;
constexpr const char* kNoName = "new map";  // the name shown before the map has a file

// What the title shows beside the map's file name, which is the document's.
struct WindowTitle {
    std::string result;       // "saved NAME", "loaded NAME", or why a save or load failed
    double result_until = 0;  // on the platform's clock
    std::string status;       // the tools' state after the program's name; empty: none

    // What the window shows, so that the title is made again only when that changes.
    bool shown = false;  // false: the result changed since
    bool shown_unsaved = false, shown_result = false;
    std::string shown_name, shown_status;
};

// "level.map* - tilemap" for the file `name` ("" before it has one), then " [STATUS]" when
// there is one, then ": RESULT" while the result lasts; control characters as '?'.
std::string title_text(const WindowTitle& title, const std::string& name, bool unsaved, double now);
// Shows `result` for kResultSeconds from now.
void note_file_result(WindowTitle& title, const std::string& result);
// Sets the window's title where it changed.
void show_title(WindowTitle& title, const std::string& name, bool unsaved);
