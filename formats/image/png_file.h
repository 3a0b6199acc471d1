// PNG files through libpng.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "base/atomic_file_set.h"
#include "formats/image/source_image.h"
#include "map/tile_art.h"

// Reads any PNG; images larger than max_w x max_h are refused before their pixels are read.
bool read_png(const std::string& path, int max_w, int max_h, SourceImage& out,
              std::string& error);

// Fills one row of palette indices (width bytes) for row y.
using RowSource = std::function<void(int y, uint8_t* row)>;

struct IndexedPng {
    int width = 0, height = 0;
    const TilePalette* palette = nullptr;
    bool index0_clear = false;  // index 0 written as fully transparent
    RowSource rows;
};

// Writes an 8-bit indexed PNG to `fd` row by row. Returns 0 or an errno; a libpng error
// sets `error` and returns EINVAL.
int write_indexed_png(int fd, const IndexedPng& png, std::string& error);
// The same into `path`, replaced in one step only when all of it is written.
bool write_png_file(const std::string& path, const IndexedPng& png, std::string& error);
// The same as one file of a set that is replaced together.
bool add_png_file(AtomicFileSet& files, const std::string& path, const IndexedPng& png,
                  std::string& error);
