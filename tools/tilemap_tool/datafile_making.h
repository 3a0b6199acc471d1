// What `sheet` and `import --make-data` share: an image's colours fitted to the sheet, and the
// datafile written and checked.
#pragma once

#include <optional>
#include <string>

#include "base/atomic_file_set.h"
#include "formats/image/source_image.h"
#include "map/tile_art.h"

// The sheet showing `image`. Unless `exact`, an image of more colours than fit is quantised,
// with a warning line naming `what` and both counts.
bool tile_art_from_image(SourceImage image, const std::optional<Rgb8>& transparent, bool exact,
                         const std::string& what, TileArt& out, std::string& error);
// The datafile of `sheet` into `out`, replacing it only when Allegro loads back exactly it.
bool write_checked_datafile(const std::string& out, const TileArt& sheet, std::string& error);
// The same datafile added to `unit`, checked before it is added.
bool add_checked_datafile(AtomicFileSet& unit, const std::string& out, const TileArt& sheet,
                          std::string& error);
