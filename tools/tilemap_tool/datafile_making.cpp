/*
 * Turns an image into tile art, fitting its colours first unless asked not to, and writes the tile
 * art's datafile through an AtomicFileSet. The set's check reloads the temporary file and compares
 * it with the sheet, so a datafile that does not load back identically is never put in place.
 */
#include "tools/tilemap_tool/datafile_making.h"

#include "base/atomic_file.h"
#include "formats/datafile/reader.h"
#include "formats/datafile/writer.h"
#include "formats/image/colour_quantiser.h"
#include "formats/image/tile_art_import.h"
#include "tools/tilemap_tool/command.h"

namespace {

// The datafile Allegro loads back from the temporary file must hold exactly `sheet`.
bool loads_back(const std::string& temp, const TileArt& sheet, std::string& error) {
    TileArt back;
    if (!read_tile_art_datafile(temp, back, error)) {
        error = "Allegro cannot load the datafile just written: " + error;
        return false;
    }
    // All four parts must match: pixels, palette, terrains and rules.
    if (back.pixels != sheet.pixels || back.palette != sheet.palette || !(back.terrains == sheet.terrains) ||
        !(back.rules == sheet.rules)) {
        error = "the datafile Allegro loads back differs from the sheet";
        return false;
    }
    return true;
}

}  // namespace

bool tile_art_from_image(SourceImage image, const std::optional<Rgb8>& transparent, bool exact,
                         const std::string& what, TileArt& out, std::string& error) {
    // With `exact` the image goes to import_tile_art untouched. Otherwise the warning appears only
    // when fitting actually reduced the count.
    if (!exact) {
        ColourCount count;
        if (!fit_sheet_colours(image, transparent, count, error)) return false;
        if (count.after != count.before)
            warn(what + " has " + std::to_string(count.before) + " colours; quantised to " +
                 std::to_string(count.after));
    }
    return import_tile_art(image, transparent, out, error);
}

bool add_checked_datafile(AtomicFileSet& unit, const std::string& out, const TileArt& sheet,
                          std::string& error) {
    // The bytes are made once. The writer and the check capture `bytes` and `sheet` by reference,
    // which holds while add runs them.
    const std::vector<uint8_t> bytes = datafile_bytes(sheet);
    return unit.add(
        out, [&](int fd) { return write_all(fd, bytes.data(), bytes.size()); }, error,
        [&](const std::string& temp, std::string& why) { return loads_back(temp, sheet, why); });
}

// A one-file unit: commit runs only after add has written and checked the temporary file.
bool write_checked_datafile(const std::string& out, const TileArt& sheet, std::string& error) {
    AtomicFileSet one;
    return add_checked_datafile(one, out, sheet, error) && one.commit(error);
}
