// An image as a file holds it, before it becomes a tile sheet: palette indices with their
// colours, or RGBA pixels. Channels have 8 bits.
#pragma once

#include <array>
#include <cstdint>
#include <string>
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

// Reads PNG (with libpng) or BMP, PCX and TGA (with Allegro, which must be installed).
// Images larger than max_w x max_h are refused, naming both sizes, before their pixels are
// read.
bool read_image(const std::string& path, int max_w, int max_h, SourceImage& out,
                std::string& error);
