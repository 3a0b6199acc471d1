// The tile sheet of an editor datafile, checked and then read through Allegro's load_datafile
// (Allegro must be installed; no screen is needed).
#pragma once

#include <string>

#include "map/tile_art.h"

// Object 0 must be an 8-bit bitmap of at least 480x256 (its top-left 480x256 is the sheet),
// object 1 a 256-entry palette; its terrain sets and rule layers come along.
bool read_tile_art_datafile(const std::string& path, TileArt& out, std::string& error);
