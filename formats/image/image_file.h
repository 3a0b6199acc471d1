// A user's image file of any kind the tool takes.
#pragma once

#include <string>

#include "formats/image/source_image.h"

// Reads PNG (with libpng) or BMP, PCX and TGA (with Allegro, which must be installed).
// Images larger than max_w x max_h are refused, naming both sizes, before their pixels are
// read.
bool read_image(const std::string& path, int max_w, int max_h, SourceImage& out,
                std::string& error);
