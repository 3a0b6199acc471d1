// An image as a file holds it, before it becomes a tile sheet: palette indices with their
// colours, or RGBA pixels. Channels have 8 bits.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

struct Rgb8 {
    uint8_t r = 0, g = 0, b = 0;
};

struct SourceImage {
    int width = 0, height = 0;
    bool indexed = false;
    std::vector<uint8_t> pixels;          // indexed: one index a pixel; else 4 bytes, RGBA
    std::array<Rgb8, 256> palette{};      // indexed only
    std::array<bool, 256> see_through{};  // indexed only: entries whose alpha is 0
};
