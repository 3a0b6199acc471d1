// make_datafile: writes the editor's Allegro 4 datafile without linking Allegro.
//
//   make_datafile data.dat
//
// Object 0 is the tile sheet ("BMP ", 8-bit, 480x256: 30 columns x 16 rows of 16x16 tiles,
// tile i at left 16*(i%30), top 16*(i/30)); object 1 is its 256-entry palette ("PAL ");
// object 2 the sheet's terrain sets ("TERR"). Each carries a NAME property. The output is the same bytes on every run: all variation
// comes from a seeded generator and only integer / basic float arithmetic is used.
//
// The file is written beside the target and renamed into place, so a failed run never leaves
// a half-written datafile behind.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "formats/datafile/writer.h"
#include "base/atomic_file.h"
#include "tools/make_datafile/palette.h"
#include "tools/make_datafile/sheet_layout.h"
#include "tools/make_datafile/terrain_sets.h"

namespace {

using make_datafile::Palette;

TileArt to_sheet(const std::vector<uint8_t>& pixels, const Palette& pal) {
    TileArt sheet;
    sheet.pixels = pixels;
    for (size_t i = 0; i < pal.size(); ++i)
        sheet.palette[i] = {uint8_t(pal[i].r), uint8_t(pal[i].g), uint8_t(pal[i].b)};
    sheet.terrains = make_datafile::default_terrain_sets();
    return sheet;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.dat\n", argc > 0 ? argv[0] : "make_datafile");
        return 2;
    }
    std::string error;
    const Palette pal = make_datafile::build_palette();
    std::vector<uint8_t> sheet;
    if (!make_datafile::palette_distinct(pal, error) || !make_datafile::build_sheet(sheet, error)) {
        std::fprintf(stderr, "make_datafile: %s\n", error.c_str());
        return 1;
    }
    const std::vector<uint8_t> bytes = datafile_bytes(to_sheet(sheet, pal));
    auto write = [&](int fd) { return write_all(fd, bytes.data(), bytes.size()); };
    if (!write_file_atomically(argv[1], write, error)) {
        std::fprintf(stderr, "make_datafile: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
