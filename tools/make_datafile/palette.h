// The default palette: magenta transparency, a neutral grey ramp in 1..15, then 29 ramps of
// 8 shades (dark to light) in 17..248 for the tiles, and the interface colours no tile uses.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace make_datafile {

constexpr int kGreyFirst = 1;
constexpr int kGreyCount = 15;
constexpr int kRampFirst = 17;
constexpr int kShades = 8;

enum Ramp {
    GRASS, LEAF, DIRT, WOOD, SAND, WATER, ICE, STONE, COBBLE, BRICK,
    ROOF, LAVA, GOLD, SNOW, METAL, PURPLE, RED, PIPE, DARK, COPPER,
    MOSS, TEAL, SLATE, CREAM, OLIVE, GLASS, PINK, LIME, SAPPHIRE,
    kRampCount
};

struct Rgb {
    int r, g, b;
};

using Palette = std::array<Rgb, 256>;

Palette build_palette();
// False (with a reason) if an entry leaves 0..63 or repeats an earlier colour.
bool palette_distinct(const Palette& pal, std::string& error);
// The interface colours, the editor's and the spare ones, which no tile pixel may use.
bool is_reserved_colour(uint8_t c);

// A shade of a ramp; out-of-range shades clamp so shading arithmetic can't leave the ramp.
constexpr uint8_t C(Ramp r, int shade) {
    if (shade < 0) shade = 0;
    if (shade >= kShades) shade = kShades - 1;
    return static_cast<uint8_t>(kRampFirst + r * kShades + shade);
}

// Neutral grey 0..14 (dark to light).
constexpr uint8_t Grey(int k) {
    if (k < 0) k = 0;
    if (k >= kGreyCount) k = kGreyCount - 1;
    return static_cast<uint8_t>(kGreyFirst + k);
}

constexpr uint8_t kOutline = C(DARK, 0);

}  // namespace make_datafile
