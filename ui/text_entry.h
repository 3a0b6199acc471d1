// A modal one-line text box; every prompt shares entry_text.
#pragma once

#include <cstdint>

constexpr int kEntryTextSize = 128;
extern char entry_text[kEntryTextSize];  // never cleared; at most 127 characters

// Runs until Enter is held (or a stop is requested); returns atoi(entry_text).
int32_t text_entry(int x, int y, int w, int h, const char* caption);
// The file name prompt of Save and Load.
void prompt_file_name();
