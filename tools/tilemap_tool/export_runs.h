// The three ways export runs: one map once, many maps into a folder, one map on every save.
#pragma once

#include <string>
#include <vector>

#include "tools/tilemap_tool/map_export.h"

struct ExportRun {
    std::string map, out, data = "data.dat";
    ExportSettings settings;
};

// Judged before anything is read: no output is an input or another output, and a document
// has a place for its tileset images beside it. kExitOk, or the status after one line.
int refuse_outputs(const ExportRun& run);

// Reads the map and the datafile and writes the map's files. Returns the exit status.
int export_once(const ExportRun& run);

// FOLDER/NAME.tmx (.json, .png) for each map NAME.map, and the tileset images they share:
// FOLDER/sheet.png and FOLDER/flags.png at the first map's tile size, sheet-TS.png and
// flags-TS.png at others. A map that fails is reported and its old files are left; the
// others are still written. Status 0 only when all were. The maps' names must differ.
int export_into_folder(const std::vector<std::string>& maps, const ExportRun& run);

// Exports once, then again each time the map file is written or renamed into place, one line
// on stdout for each export. SIGINT or SIGTERM ends it with status 0.
int export_on_every_save(const ExportRun& run);
