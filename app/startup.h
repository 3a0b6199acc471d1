// Brings up the library, the back buffer and the datafile.
#pragma once

#include "formats/datafile_check.h"  // how data.dat is judged

constexpr int kExitNoDatafile = -1;  // status 255: "data.dat" missing or unusable
constexpr int kExitNoGraphics = 2;   // no display: the library, a device or the graphics mode failed

#include "app/editor_options.h"

// The screen as `options` ask, and their datafile.
void startup(const EditorOptions& options = EditorOptions());
