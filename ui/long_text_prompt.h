// A modal one-line box for the object dialog's names and values. Unlike the shared prompt it
// keeps its own text, as long as a value may be, so nothing typed here shows up in the next
// file name prompt; it starts from the text it is given, with the cursor at its end, and ends
// on a press of Enter (one still held as it opens does not count).
#pragma once

#include <cstddef>
#include <string>

#include "ui/key_profile.h"

// Printable keys are added, Backspace takes back the last character (a whole UTF-8 one);
// nothing past `max` bytes is kept. False, leaving `text` as it was, for a stop request; in
// the tiled profile also for a press of Escape, the keys queued before it opens are dropped,
// and the text is drawn in a field under the caption.
bool long_text_prompt(const char* caption, std::string& text, size_t max, KeyProfile keys = KeyProfile::classic);
