// The palette entries the editor draws its own interface with, and the colours every datafile
// gives them. No tile pixel uses them, so the interface stays readable over any map.
#pragma once

#include <cstdint>

// A palette colour as Allegro 4 keeps it: 6 bits a channel (0..63).
struct Rgb6 {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb6& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Rgb6& o) const { return !(*this == o); }
};

constexpr int kTransparent = 0;        // skipped by masked drawing
constexpr int kPanelColour = 16;       // panels, dialog boxes, idle buttons
constexpr int kMinimapBacking = 250;   // behind a minimap, seen on its right and bottom edges
constexpr int kBackground = 253;       // cleared screen, empty minimap cells, highlighted tool
constexpr int kInk = 255;              // outlines, text, grid lines, markers
constexpr int kMarkColour = kMinimapBacking;  // the tiled profile's marks of the random set

struct InterfaceColour {
    int index;
    Rgb6 rgb;
};
constexpr InterfaceColour kInterfaceColours[] = {
    {kPanelColour, {20, 22, 28}},     // grey-blue
    {kMinimapBacking, {40, 8, 8}},    // dark red
    {kBackground, {10, 12, 16}},      // dark neutral
    {kInk, {63, 63, 63}},             // white
};

constexpr bool is_interface_colour(int index) {
    for (const InterfaceColour& c : kInterfaceColours)
        if (c.index == index) return true;
    return false;
}
