// A modal one-line text box; every prompt shares entry_text.
#pragma once

#include <cstdint>

#include "ui/key_profile.h"

constexpr int kEntryTextSize = 128;
extern char entry_text[kEntryTextSize];  // never cleared; at most 127 characters

// Runs until Enter is held (or a stop is requested); returns atoi(entry_text). The tiled
// profile draws the text in a field under the caption.
int32_t text_entry(int x, int y, int w, int h, const char* caption, KeyProfile keys = KeyProfile::classic);
// The file name prompt of Save and Load.
void prompt_file_name(KeyProfile keys = KeyProfile::classic);
