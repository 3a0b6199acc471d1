/*
 * Reads a tile sheet by calling load_datafile directly, then testing the loaded array. It needs at
 * least two objects, a bitmap then a full-size palette, and an 8-bit bitmap of at least 480x256.
 * Only then are the top-left 480x256 pixels and the 256 colours copied into a Sheet. Every path
 * after the load unloads the array.
 */
#include "formats/datafile_reader.h"

#include <allegro.h>

namespace {

// Counts entries up to the DAT_END terminator, so data[0] and data[1] are read only once at least
// two objects are known.
int count_objects(const DATAFILE* data) {
    int n = 0;
    while (data[n].type != DAT_END) ++n;
    return n;
}

}  // namespace

bool read_sheet_datafile(const std::string& path, Sheet& out, std::string& error) {
    const int conversion = get_color_conversion();
    set_color_conversion(COLORCONV_NONE);  // the stored pixels, whatever the current depth
    DATAFILE* data = load_datafile(path.c_str());
    // Restored straight after loading, so the caller's conversion setting is unchanged.
    set_color_conversion(conversion);
    if (!data) {
        error = "not a tile sheet datafile (Allegro cannot load it)";
        return false;
    }
    bool ok = false;
    if (count_objects(data) < 2 || data[0].type != DAT_BITMAP || data[1].type != DAT_PALETTE ||
        data[1].size < long(sizeof(PALETTE))) {
        error = "not a tile sheet datafile (object 0 is not a bitmap or object 1 not a palette)";
    } else {
        BITMAP* bmp = static_cast<BITMAP*>(data[0].dat);
        if (bitmap_color_depth(bmp) != 8 || bmp->w < kSheetWidth || bmp->h < kSheetHeight) {
            error = "not a tile sheet datafile (object 0 is not an 8-bit bitmap of at least 480x256)";
        } else {
            Sheet sheet;
            for (int y = 0; y < kSheetHeight; ++y)
                for (int x = 0; x < kSheetWidth; ++x)
                    sheet.pixels[size_t(y) * kSheetWidth + x] = uint8_t(getpixel(bmp, x, y));
            const RGB* pal = static_cast<const RGB*>(data[1].dat);
            for (int i = 0; i < 256; ++i)
                sheet.palette[size_t(i)] = {uint8_t(pal[i].r & 63), uint8_t(pal[i].g & 63),
                                            uint8_t(pal[i].b & 63)};
            out = std::move(sheet);
            ok = true;
        }
    }
    unload_datafile(data);
    return ok;
}
