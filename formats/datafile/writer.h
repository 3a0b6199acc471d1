// The editor's datafile, written without Allegro: uncompressed, big-endian. Object 0 is the
// sheet ("TILES", an 8-bit 480x256 bitmap), object 1 its palette ("PALETTE"), and object 2,
// when there are any, the terrain sets ("TERRAINS", formats/datafile/terrain_object.h), then,
// when there are any, the rule layers ("RULES", formats/datafile/rules_object.h).
#pragma once

#include <cstdint>
#include <vector>

#include "map/tile_art.h"

std::vector<uint8_t> datafile_bytes(const TileArt& sheet);
