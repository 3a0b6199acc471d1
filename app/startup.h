// Brings up the library, the back buffer and the datafile.
#pragma once

#include "app/editor_options.h"
#include "edit/document.h"
#include "formats/datafile/check.h"  // how data.dat is judged
#include "map/terrain_set.h"

constexpr int kExitNoDatafile = -1;  // status 255: the datafile missing or unusable
constexpr int kExitNoGraphics = 2;   // no display: the library, a device or the graphics mode failed

// The screen as `options` ask, and their datafile; returns the datafile's terrain sets.
TerrainSets startup(const EditorOptions& options = EditorOptions());
// The started datafile's rule layers and the sheet's opaque tiles at their tile sizes, taken
// into the document once (edit/rule_refresh's take_rules). A rules object that cannot be read
// gives no rules, and the document's rules_note says why.
void take_datafile_rules(Document& d);
