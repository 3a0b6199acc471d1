#include "tools/make_datafile/palette.h"

#include <cstddef>
#include <set>

#include "base/interface_colours.h"

namespace make_datafile {

namespace {

// Spare interface colours, also kept out of the tiles.
constexpr uint8_t kUiHighlight = 249;
constexpr uint8_t kUiPanelLight = 251;
constexpr uint8_t kUiSelection = 252;
constexpr uint8_t kUiInkDim = 254;
static_assert(kRampFirst + kRampCount * kShades - 1 < kUiHighlight, "ramps overlap UI colours");

struct RampEnds {
    Rgb dark, light;
};

// Endpoints of each ramp in 6-bit components. The lightest snow is 62,62,63 so it never
// equals the white ink.
constexpr RampEnds kRampEnds[kRampCount] = {
    {{5, 16, 4}, {36, 56, 14}},    // GRASS
    {{3, 11, 6}, {26, 46, 16}},    // LEAF: darker foliage
    {{13, 7, 4}, {46, 32, 19}},    // DIRT
    {{15, 7, 3}, {55, 38, 19}},    // WOOD
    {{33, 25, 12}, {62, 58, 41}},  // SAND
    {{3, 7, 23}, {26, 44, 61}},    // WATER
    {{17, 31, 45}, {53, 61, 63}},  // ICE
    {{11, 11, 13}, {50, 50, 49}},  // STONE
    {{14, 12, 10}, {48, 44, 37}},  // COBBLE: warm grey
    {{19, 5, 4}, {56, 26, 18}},    // BRICK
    {{23, 8, 3}, {61, 34, 17}},    // ROOF: terracotta
    {{31, 3, 0}, {63, 60, 14}},    // LAVA
    {{25, 14, 1}, {63, 61, 26}},   // GOLD
    {{33, 38, 47}, {62, 62, 63}},  // SNOW
    {{9, 12, 17}, {49, 53, 59}},   // METAL: blue steel
    {{13, 4, 21}, {53, 35, 62}},   // PURPLE
    {{25, 2, 4}, {63, 31, 30}},    // RED
    {{2, 15, 5}, {31, 62, 30}},    // PIPE: bright green
    {{2, 1, 1}, {17, 13, 11}},     // DARK: outlines and deep shadow
    {{21, 8, 2}, {61, 39, 21}},    // COPPER
    {{9, 15, 7}, {37, 45, 26}},    // MOSS
    {{0, 15, 17}, {21, 61, 56}},   // TEAL
    {{8, 10, 21}, {35, 41, 55}},   // SLATE
    {{37, 31, 19}, {63, 61, 51}},  // CREAM
    {{13, 13, 3}, {45, 45, 19}},   // OLIVE
    {{13, 25, 37}, {45, 57, 62}},  // GLASS
    {{31, 8, 21}, {63, 41, 55}},   // PINK
    {{15, 27, 2}, {51, 62, 21}},   // LIME
    {{4, 4, 27}, {31, 37, 63}},    // SAPPHIRE
};

int lerp_component(int a, int b, int step, int steps) {
    return (a * (steps - step) + b * step + steps / 2) / steps;
}

}  // namespace

Palette build_palette() {
    Palette pal{};
    pal[kTransparent] = {63, 0, 63};  // magenta
    for (int k = 0; k < kGreyCount; ++k) {
        int v = 2 + 4 * k;  // 2..58: never white, never the dark background
        pal[kGreyFirst + k] = {v, v, v};
    }
    for (int r = 0; r < kRampCount; ++r) {
        const RampEnds& e = kRampEnds[r];
        for (int s = 0; s < kShades; ++s) {
            pal[kRampFirst + r * kShades + s] = {
                lerp_component(e.dark.r, e.light.r, s, kShades - 1),
                lerp_component(e.dark.g, e.light.g, s, kShades - 1),
                lerp_component(e.dark.b, e.light.b, s, kShades - 1)};
        }
    }
    for (const InterfaceColour& c : kInterfaceColours) pal[c.index] = {c.rgb.r, c.rgb.g, c.rgb.b};
    pal[kUiHighlight] = {63, 52, 0};
    pal[kUiPanelLight] = {32, 34, 42};
    pal[kUiSelection] = {10, 40, 63};
    pal[kUiInkDim] = {44, 45, 51};
    return pal;
}

bool palette_distinct(const Palette& pal, std::string& error) {
    std::set<std::array<int, 3>> seen;
    for (int i = 0; i < 256; ++i) {
        const Rgb& c = pal[static_cast<size_t>(i)];
        if (c.r < 0 || c.r > 63 || c.g < 0 || c.g > 63 || c.b < 0 || c.b > 63) {
            error = "palette entry " + std::to_string(i) + " out of range";
            return false;
        }
        if (!seen.insert({c.r, c.g, c.b}).second) {
            error = "palette entry " + std::to_string(i) + " repeats an earlier colour";
            return false;
        }
    }
    return true;
}

bool is_reserved_colour(uint8_t c) {
    return is_interface_colour(c) || c == kUiHighlight || c == kUiPanelLight || c == kUiSelection ||
           c == kUiInkDim;
}

}  // namespace make_datafile
