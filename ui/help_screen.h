// The help screen of F1: a list of text lines over the whole screen, a page at a time, until
// Escape, F1 or Enter is pressed.
#pragma once

#include <string>
#include <vector>

#include "base/sizes.h"

constexpr int kHelpColumns = kScreenW / 8;  // characters of the built-in 8x8 font a line

// Up and Down scroll a line, PgUp and PgDn a page, once per press. A key held as the screen
// opens (the F1 that opened it) is no press. Escape returns only once it is up, so it does not
// also end the editor.
void run_help_screen(const std::vector<std::string>& lines);
