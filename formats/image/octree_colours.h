// The colour reduction itself: ImageMagick's octree quantiser, or, in a build made without
// Magick++, a refusal naming what to install.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Reduces `rgb` (width × rows pixels, 3 bytes each) to at most `colours` colours in place,
// without dithering.
bool octree_colours(std::vector<uint8_t>& rgb, size_t width, size_t rows, int colours, std::string& error);
