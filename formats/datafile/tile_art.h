// The editor's tile art as its datafile holds it: the 480x256 tile sheet of palette indices,
// its 256 colours of 6 bits a channel (Allegro 4's 0..63) and its terrain sets.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/interface_colours.h"
#include "map/terrain_set.h"
#include "map/tile_sheet.h"

using TilePalette = std::array<Rgb6, 256>;

struct TileArt {
    std::vector<uint8_t> pixels = std::vector<uint8_t>(std::size_t(kSheetWidth) * kSheetHeight);
    TilePalette palette{};  // index 0 is the transparent colour
    TerrainSets terrains;   // none: the datafile holds no terrain object
};

constexpr Rgb6 kDefaultTransparent{63, 0, 63};  // magenta, for sheets that bring none

// A 6-bit channel as the screen shows it, and an 8-bit channel as the palette keeps it.
constexpr uint8_t to_8bit(uint8_t v6) { return uint8_t((v6 << 2) | (v6 >> 4)); }
constexpr uint8_t to_6bit(uint8_t v8) { return uint8_t(v8 >> 2); }
