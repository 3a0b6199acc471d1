// At start, the recovery copies kept since the last start, so that unsaved work is found.
#pragma once

#include <string>

#include "edit/window_title.h"

struct RecoveryCopies {
    int count = 0;
    std::string newest;  // its path; empty when count is 0
};

// The copies in `folder` changed since the last start recorded there, which is then set to
// now. A folder that does not exist yet is left so.
RecoveryCopies recovery_copies_since_last_start(const std::string& folder);
// When there are any: one line on stderr, and the newest copy's path in the title for a while.
void announce_recovery_copies(WindowTitle& title);
