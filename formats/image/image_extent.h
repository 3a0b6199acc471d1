// Whether a BMP, PCX or TGA file holds all the pixel data its header promises. Allegro's
// loaders read past the end of a file as if it went on, so a cut file would load as a picture
// with made-up pixels; this is judged first, from the bytes alone.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ImageHeader {
    long width = 0, height = 0;
    bool top_down = false;  // a BMP whose rows run from the top (a negative height)
};

// The size the header of a `ext` ("bmp", "pcx", "tga") file claims; false when the bytes are
// no such header.
bool image_header(const std::string& ext, const uint8_t* bytes, size_t size, ImageHeader& out);

// False with the reason when the pixel data, uncompressed or in RLE runs, ends early.
bool image_data_complete(const std::string& ext, const std::vector<uint8_t>& file,
                         std::string& error);

// A top-down BMP (uncompressed) as the same picture stored bottom-up, which every loader takes;
// any other BMP as it is.
std::vector<uint8_t> bottom_up_bmp(const std::vector<uint8_t>& file);
