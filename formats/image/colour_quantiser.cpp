#include "formats/image/colour_quantiser.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "base/sizes.h"
#include "formats/image/octree_colours.h"
#include "formats/image/tile_art_import.h"

namespace {

constexpr int kChannels = 4;
constexpr size_t kRowWidth = kSheetWidth;

// The image as RGBA, its transparent pixels with alpha 0.
std::vector<uint8_t> rgba_pixels(const SourceImage& image, const std::optional<Rgb8>& transparent) {
    const size_t n = size_t(image.width) * size_t(image.height);
    std::vector<uint8_t> out(n * kChannels);
    for (size_t i = 0; i < n; ++i) {
        uint8_t* to = &out[i * kChannels];
        if (image.indexed) {
            const uint8_t index = image.pixels[i];
            const Rgb8& c = image.palette[index];
            to[0] = c.r, to[1] = c.g, to[2] = c.b;
            to[3] = index == 0 || image.see_through[index] ? 0 : 255;
        } else {
            std::copy(&image.pixels[i * kChannels], &image.pixels[i * kChannels] + kChannels, to);
        }
        if (transparent && to_6bit(to[0]) == to_6bit(transparent->r) &&
            to_6bit(to[1]) == to_6bit(transparent->g) && to_6bit(to[2]) == to_6bit(transparent->b))
            to[3] = 0;
    }
    return out;
}

using Colour = std::array<double, 3>;

size_t nearest(const std::vector<Colour>& palette, const Colour& c) {
    size_t best = 0;
    double best_distance = INFINITY;
    for (size_t p = 0; p < palette.size(); ++p) {
        const double dr = palette[p][0] - c[0], dg = palette[p][1] - c[1], db = palette[p][2] - c[2];
        const double d = dr * dr + dg * dg + db * db;
        if (d < best_distance) best = p, best_distance = d;
    }
    return best;
}

// ImageMagick's octree gives each pixel a colour of its palette, not always the nearest one;
// here every pixel of `original` takes the palette colour nearest it, into `quantised`.
void take_nearest(const std::vector<uint8_t>& original, std::vector<uint8_t>& quantised) {
    std::vector<Colour> palette;
    std::unordered_map<uint32_t, bool> in_palette;
    for (size_t i = 0; i < quantised.size(); i += 3) {
        const uint32_t q = uint32_t(quantised[i]) << 16 | uint32_t(quantised[i + 1]) << 8 | quantised[i + 2];
        if (in_palette.emplace(q, true).second)
            palette.push_back({double(quantised[i]), double(quantised[i + 1]), double(quantised[i + 2])});
    }
    std::unordered_map<uint32_t, size_t> nearest_of;  // by original colour
    for (size_t i = 0; i < original.size(); i += 3) {
        const uint32_t key = uint32_t(original[i]) << 16 | uint32_t(original[i + 1]) << 8 | original[i + 2];
        auto [at, added] = nearest_of.emplace(key, 0);
        if (added) at->second = nearest(palette, {double(original[i]), double(original[i + 1]), double(original[i + 2])});
        for (int k = 0; k < 3; ++k) quantised[i + size_t(k)] = uint8_t(std::lround(palette[at->second][size_t(k)]));
    }
}

}  // namespace

bool fit_sheet_colours(SourceImage& image, const std::optional<Rgb8>& transparent,
                       ColourCount& count, std::string& error) {
    count.before = count.after = colours_needed(image, transparent);
    if (count.before <= kFreeSheetEntries) return true;

    std::vector<uint8_t> rgba = rgba_pixels(image, transparent);
    // Only the seen pixels are quantised, in rows of their own; without dithering their places
    // do not matter.
    std::vector<uint8_t> seen;
    for (size_t i = 0; i < rgba.size(); i += kChannels)
        if (rgba[i + 3] != 0)  // as the screen would show them, so that the count is the same
            for (int k = 0; k < 3; ++k) seen.push_back(to_8bit(to_6bit(rgba[i + size_t(k)])));
    const std::vector<uint8_t> original = seen;
    // ImageMagick's policy limits an image's sides (Debian's to 16K), so the rows are a sheet's
    // width, the last one filled up with its last pixel.
    const size_t rows = (seen.size() / 3 + kRowWidth - 1) / kRowWidth;
    const size_t pixels = seen.size() / 3;
    for (size_t i = pixels; i < rows * kRowWidth; ++i)
        seen.insert(seen.end(), {seen[(pixels - 1) * 3], seen[(pixels - 1) * 3 + 1], seen[(pixels - 1) * 3 + 2]});
    std::string why;
    if (!octree_colours(seen, kRowWidth, rows, kFreeSheetEntries, why)) {
        error = "cannot reduce its colours (" + why + ")";
        return false;
    }
    seen.resize(pixels * 3);
    take_nearest(original, seen);
    for (size_t i = 0, j = 0; i < rgba.size(); i += kChannels)
        if (rgba[i + 3] != 0) std::copy(&seen[j], &seen[j] + 3, &rgba[i]), j += 3;

    SourceImage reduced;
    reduced.width = image.width, reduced.height = image.height;
    reduced.pixels = std::move(rgba);
    count.after = colours_needed(reduced, std::nullopt);
    image = std::move(reduced);
    return true;
}
