// Fewer colours for an image that has more than the sheet's free entries, through
// ImageMagick's quantiser (Magick++, Apache 2.0 style licence, which the MIT licence allows).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "formats/image/source_image.h"

struct ColourCount {
    int64_t before = 0, after = 0;  // entries needed; equal when nothing was done
};

// When `image` needs more than kFreeSheetEntries entries, makes it RGBA with at most that
// many colours at 6 bits, its transparent pixels kept clear. Fails only when ImageMagick does.
bool fit_sheet_colours(SourceImage& image, const std::optional<Rgb8>& transparent,
                       ColourCount& count, std::string& error);
