// A modal one-line text box. In the classic profile every prompt shares entry_text; in the
// tiled profile each prompt has its own text.
#pragma once

#include <cstdint>
#include <string>

#include "ui/key_profile.h"

#include "ui/key_profile.h"

constexpr int kEntryTextSize = 128;
extern char entry_text[kEntryTextSize];  // never cleared; at most 127 characters

// Runs until Enter is held (or a stop is requested); returns atoi(entry_text).
int32_t text_entry(int x, int y, int w, int h, const char* caption);

// The prompt as `keys` has it. classic: text_entry, `text` then entry_text. tiled: the keys
// queued before it opens are dropped, it starts with `text` (at most 127 characters, the
// cursor at its end, drawn in a field under the caption, the tail that fits shown), Backspace takes back any character, a press
// of Enter ends it and one of Escape cancels. False, `text` as it was, for Escape or a stop
// request.
bool prompt_text(int x, int y, int w, int h, const char* caption, KeyProfile keys, std::string& text);
// The file name prompt of Save and Load; tiled starts it with `name`, the document's.
bool prompt_file_name(KeyProfile keys, std::string& name);
// A number prompt: classic returns text_entry's value; tiled starts with `value` and returns
// the value typed, or `value` itself for Escape or a stop request.
int32_t prompt_number(int x, int y, int w, int h, const char* caption, KeyProfile keys, int32_t value);
