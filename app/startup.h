// Brings up the library, the back buffer and the datafile.
#pragma once

#include "app/editor_options.h"
#include "formats/datafile/check.h"  // how data.dat is judged
#include "map/terrain_set.h"

constexpr int kExitNoDatafile = -1;  // status 255: the datafile missing or unusable
constexpr int kExitNoGraphics = 2;   // no display: the library, a device or the graphics mode failed

// The screen as `options` ask, and their datafile; returns the datafile's terrain sets.
TerrainSets startup(const EditorOptions& options = EditorOptions());
