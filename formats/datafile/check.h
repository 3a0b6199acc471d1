// The editor's datafile, checked before Allegro's loader sees it: that loader trusts every
// count and size in the file, and malformed ones crash it. The check reads through Allegro's
// own packfile layer, so datafiles compressed with `dat -c1` or `-c2` pass as they load, and
// never reads more than the file holds. It passes only what the loader takes safely into what
// the editor needs: object 0 an 8-bit bitmap of at least 480x256 with all its pixels, object 1
// a palette of 256 colours (red, green and blue of 0..63, then a pad byte), and after them
// only objects that Allegro keeps as plain bytes, among them at most one of terrain sets
// (formats/datafile/terrain_object.h) and one of rules (formats/datafile/rules_object.h), which
// must parse whole.
#pragma once

#include <allegro.h>

#include <string>

#include "map/auto_rules.h"
#include "map/terrain_set.h"

// True when the file at `path` passes; otherwise `reason` says why, on one line.
bool check_datafile(const char* path, std::string& reason);

// check_datafile, then load_datafile; what Allegro loads must be the sheet and palette the
// check read. nullptr with `reason` on any failure. Like load_datafile it needs the library
// installed (SYSTEM_NONE will do) and the colour depth at 8, the default, so that the sheet
// loads as stored.
DATAFILE* load_checked_datafile(const char* path, std::string& reason);

// The terrain sets of a loaded datafile, none when it holds no terrain object; false with the
// fault when the object is malformed.
bool datafile_terrains(const DATAFILE* data, TerrainSets& out, std::string& reason);

// The rule layers of a loaded datafile, as datafile_terrains its terrain sets.
bool datafile_rules(const DATAFILE* data, RuleLayers& out, std::string& reason);

// True when a loaded datafile starts with an 8-bit bitmap of at least 480x256 and a palette
// of 256 colours of 0..63. Reads no entry past the DAT_END that ends the array.
bool datafile_usable(const DATAFILE* data);
