// What the command line chose. The defaults are the editor without options: full screen,
// unpaced, data.dat from the working folder (or the installed one, app/default_datafile.h),
// the default map.
#pragma once

#include <string>

#include "platform/screen_mode.h"
#include "ui/key_profile.h"

constexpr int kExitUsage = 2;  // a bad option or value, or a MAP that cannot be read

struct EditorOptions {
    ScreenMode screen;
    std::string data = "data.dat";
    bool data_named = false;  // by --data: then no other is looked for
    std::string map;  // empty: none named
    bool guides = false;
    KeyProfile keys = KeyProfile::classic;
};
