// A tile sheet as the editor's datafile holds it: 480x256 palette indices and 256 colours
// of 6 bits a channel (Allegro 4's 0..63).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "map/tile_sheet.h"

struct Rgb6 {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb6& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Rgb6& o) const { return !(*this == o); }
};

using SheetPalette = std::array<Rgb6, 256>;

struct Sheet {
    std::vector<uint8_t> pixels = std::vector<uint8_t>(std::size_t(kSheetWidth) * kSheetHeight);
    SheetPalette palette{};  // index 0 is the transparent colour
};

// The colours the editor draws its interface with; no tile should use them.
struct InterfaceColour {
    int index;
    Rgb6 rgb;
};
constexpr InterfaceColour kInterfaceColours[] = {
    {16, {20, 22, 28}},   // panels, dialog boxes, idle buttons
    {250, {40, 8, 8}},    // minimap backing
    {253, {10, 12, 16}},  // background
    {255, {63, 63, 63}},  // ink
};
constexpr int kBackgroundIndex = 253;        // where no tile covers the map
constexpr Rgb6 kDefaultTransparent{63, 0, 63};  // magenta, for sheets that bring none

constexpr bool is_interface_colour(int index) {
    for (const InterfaceColour& c : kInterfaceColours)
        if (c.index == index) return true;
    return false;
}

// A 6-bit channel as the screen shows it, and an 8-bit channel as the palette keeps it.
constexpr uint8_t to_8bit(uint8_t v6) { return uint8_t((v6 << 2) | (v6 >> 4)); }
constexpr uint8_t to_6bit(uint8_t v8) { return uint8_t(v8 >> 2); }
