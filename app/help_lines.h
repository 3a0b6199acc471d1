// The help's list of every key and toolbar button, made from the key table and the toolbar's
// table themselves, so it says what the code does: the F1 screen shows it, --help prints it.
#pragma once

#include <string>
#include <vector>

#include "ui/key_profile.h"

// Under the headings "Keys" (for the tiled profile, a heading that says so) and "Toolbar
// buttons", one entry a row of the profile's: its name ("Ctrl+S", "Tab", "Eye Drop") in a
// column as wide as the longest, then what it does in that profile, its words wrapped within
// `columns` on lines that start under the words (with spaces, so a line that starts with a
// name starts an entry).
std::vector<std::string> help_lines(int columns, KeyProfile keys = KeyProfile::classic);
