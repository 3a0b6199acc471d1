// The editor's tile art as its datafile holds it: the 480x256 tile sheet of palette indices,
// its 256 colours of 6 bits a channel (Allegro 4's 0..63), its terrain sets and its rule layers.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/interface_colours.h"
#include "map/auto_rules.h"
#include "map/terrain_set.h"
#include "map/tile_sheet.h"

using TilePalette = std::array<Rgb6, 256>;

struct TileArt {
    std::vector<uint8_t> pixels = std::vector<uint8_t>(std::size_t(kSheetWidth) * kSheetHeight);
    TilePalette palette{};  // index 0 is the transparent colour
    TerrainSets terrains;   // none: the datafile holds no terrain object
    RuleLayers rules;       // none: the datafile holds no rules object
};

constexpr Rgb6 kDefaultTransparent{63, 0, 63};  // magenta, for sheets that bring none

// A 6-bit channel as the screen shows it, and an 8-bit channel as the palette keeps it: the
// 6-bit value the screen shows nearest to it.
constexpr uint8_t to_8bit(uint8_t v6) { return uint8_t((v6 << 2) | (v6 >> 4)); }
constexpr uint8_t nearest_6bit(uint8_t v8) {
    // to_8bit(v8 / 4) lies within 3 of v8, so the nearest is it or a neighbour; ties go down.
    int best = -1, best_distance = 256;
    for (int v = (v8 >> 2) - 1; v <= (v8 >> 2) + 1; ++v) {
        if (v < 0 || v > 63) continue;
        const int d = to_8bit(uint8_t(v)) > v8 ? to_8bit(uint8_t(v)) - v8 : v8 - to_8bit(uint8_t(v));
        if (d < best_distance) best = v, best_distance = d;
    }
    return uint8_t(best);
}
inline constexpr std::array<uint8_t, 256> kNearest6bit = [] {
    std::array<uint8_t, 256> table{};
    for (int v = 0; v < 256; ++v) table[size_t(v)] = nearest_6bit(uint8_t(v));
    return table;
}();
constexpr uint8_t to_6bit(uint8_t v8) { return kNearest6bit[v8]; }
