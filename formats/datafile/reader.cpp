/*
 * Loads a tile sheet through the checked loader, then copies the top-left 480x256 pixels and all
 * 256 palette colours into a TileArt. Terrain sets and rule layers are parsed from the same array.
 * Colour conversion is switched off only around the load. The array is unloaded before either
 * later return, and out is assigned only when everything parsed.
 */
#include "formats/datafile/reader.h"

#include <allegro.h>

#include "formats/datafile/check.h"

bool read_tile_art_datafile(const std::string& path, TileArt& out, std::string& error) {
    const int conversion = get_color_conversion();
    set_color_conversion(COLORCONV_NONE);  // the stored pixels, whatever the current depth
    std::string reason;
    DATAFILE* data = load_checked_datafile(path.c_str(), reason);
    set_color_conversion(conversion);
    if (!data) {
        error = "not a tile sheet datafile (" + reason + ")";
        return false;
    }
    BITMAP* bmp = static_cast<BITMAP*>(data[0].dat);
    TileArt sheet;
    for (int y = 0; y < kSheetHeight; ++y)
        for (int x = 0; x < kSheetWidth; ++x)
            sheet.pixels[size_t(y) * kSheetWidth + x] = uint8_t(getpixel(bmp, x, y));
    const RGB* pal = static_cast<const RGB*>(data[1].dat);
    for (int i = 0; i < 256; ++i) sheet.palette[size_t(i)] = {pal[i].r, pal[i].g, pal[i].b};
    // datafile_rules runs only when the terrains parsed, so reason holds the first failure.
    const bool parsed = datafile_terrains(data, sheet.terrains, reason) && datafile_rules(data, sheet.rules, reason);
    unload_datafile(data);
    if (!parsed) {
        error = "not a tile sheet datafile (" + reason + ")";
        return false;
    }
    out = std::move(sheet);
    return true;
}
