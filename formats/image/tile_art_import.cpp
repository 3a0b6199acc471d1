/*
 * Turns a decoded image into a tile sheet and checks the result. pixel_at decides for each pixel
 * whether it is transparent, what 6-bit colour it has and which key tells it apart, and
 * import_tile_art, tile_art_shows_image and colours_needed all go through it, so they agree on
 * which pixels count. import_tile_art gives keys palette entries in two passes over the pixels,
 * then runs tile_art_shows_image on the finished sheet before handing it out.
 */
#include "formats/image/tile_art_import.h"

#include <map>

namespace {

Rgb6 to_6bit(const Rgb8& c) { return {::to_6bit(c.r), ::to_6bit(c.g), ::to_6bit(c.b)}; }

// Packs the three 6-bit channels one byte apart, e.g. {63, 0, 1} gives 0x3F0001; the largest key,
// 0x3F3F3F, stays below 1 << 22, the table size colours_needed relies on.
uint32_t key(const Rgb6& c) { return uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b; }

// What one pixel of the image is: transparent, or a colour (and, indexed, its index).
struct Pixel {
    bool clear;
    Rgb6 colour;
    int index;  // -1 for RGBA images
};

Pixel pixel_at(const SourceImage& image, const std::optional<Rgb8>& transparent, int x, int y) {
    const size_t n = size_t(y) * image.width + x;
    Pixel p{false, {}, -1};
    if (image.indexed) {
        p.index = image.pixels[n];
        p.colour = to_6bit(image.palette[size_t(p.index)]);
        // Index 0 is clear whatever alpha its palette entry had, and so is every entry marked
        // see-through.
        p.clear = p.index == 0 || image.see_through[size_t(p.index)];
    } else {
        const uint8_t* c = &image.pixels[n * 4];
        p.colour = to_6bit(Rgb8{c[0], c[1], c[2]});
        p.clear = c[3] == 0;
    }
    // The comparison is made at 6 bits, so any colour that rounds to the same 6-bit value as
    // `transparent` also becomes clear, in indexed and RGBA images alike.
    if (transparent && p.colour == to_6bit(*transparent)) p.clear = true;
    return p;
}

bool usable_entry(int i) { return i != 0 && !is_interface_colour(i); }

constexpr int kUsableEntries = kFreeSheetEntries;

}  // namespace

bool import_tile_art(const SourceImage& image, const std::optional<Rgb8>& transparent, TileArt& out,
                  std::string& error) {
    // Larger images are refused outright; in a smaller one the sheet pixels beyond it must stay 0,
    // as tile_art_shows_image checks.
    if (image.width > kSheetWidth || image.height > kSheetHeight) {
        error = "the image is larger than the sheet";
        return false;
    }
    TileArt sheet;
    // Indexed images keep their own colour for every entry the sheet may use, used or not,
    // so that an extracted sheet comes back byte for byte.
    if (image.indexed) {
        for (int i = 0; i < 256; ++i) sheet.palette[size_t(i)] = to_6bit(image.palette[size_t(i)]);
    } else {
        sheet.palette[0] = transparent ? to_6bit(*transparent) : kDefaultTransparent;
    }
    // Interface colours are written last, over whatever the image had at their indices;
    // usable_entry keeps image colours out of these entries.
    for (const InterfaceColour& c : kInterfaceColours) sheet.palette[size_t(c.index)] = c.rgb;

    // First pass: what needs an entry. An indexed image's pixels are told apart by index,
    // an RGBA image's by colour.
    std::map<uint32_t, int> entry_of;  // index or colour key -> sheet entry
    bool taken[256] = {};
    std::vector<std::pair<uint32_t, Rgb6>> homeless;  // in order of first appearance
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const Pixel p = pixel_at(image, transparent, x, y);
            if (p.clear) continue;
            const uint32_t k = image.indexed ? uint32_t(p.index) : key(p.colour);
            // Only a key's first appearance chooses its entry, so entry_of.size() equals the count
            // colours_needed gives.
            if (entry_of.count(k)) continue;
            if (image.indexed && usable_entry(p.index)) {
                entry_of[k] = p.index;
                taken[p.index] = true;
            } else {
                // -1 marks an entry still to be chosen: any RGBA colour, or an indexed image's
                // index that belongs to an interface colour and so has to move.
                entry_of[k] = -1;
                homeless.push_back({k, p.colour});
            }
        }
    // Checked before any homeless key is placed: taken and homeless keys together are then no more
    // than the usable entries, so the search below always finds a free one.
    if (entry_of.size() > size_t(kUsableEntries)) {
        error = "the image has " + std::to_string(entry_of.size()) + " colours; at most " +
                std::to_string(kUsableEntries) + " fit beside the transparent and interface colours";
        return false;
    }
    int next = 1;
    for (const auto& [k, colour] : homeless) {
        while (!usable_entry(next) || taken[next]) ++next;
        entry_of[k] = next;
        taken[next] = true;
        sheet.palette[size_t(next)] = colour;
    }

    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const Pixel p = pixel_at(image, transparent, x, y);
            const uint32_t k = image.indexed ? uint32_t(p.index) : key(p.colour);
            // entry_of[k] is read only for non-clear pixels, whose keys the first pass added and
            // the loop above resolved, so no -1 and no new key is written.
            sheet.pixels[size_t(y) * kSheetWidth + x] = p.clear ? 0 : uint8_t(entry_of[k]);
        }
    // The sheet reaches `out` only if this check passes; on every failure `out` is left as it was.
    if (!tile_art_shows_image(image, transparent, sheet, error)) return false;
    out = std::move(sheet);
    return true;
}

bool tile_art_shows_image(const SourceImage& image, const std::optional<Rgb8>& transparent,
                       const TileArt& sheet, std::string& error) {
    for (int y = 0; y < kSheetHeight; ++y)
        for (int x = 0; x < kSheetWidth; ++x) {
            const int got = sheet.pixels[size_t(y) * kSheetWidth + x];
            bool good;
            if (x >= image.width || y >= image.height) {
                good = got == 0;
            } else {
                const Pixel p = pixel_at(image, transparent, x, y);
                // The entry must be usable and hold the pixel's 6-bit colour; the index itself is
                // not compared, only what it shows.
                good = p.clear ? got == 0
                               : usable_entry(got) && sheet.palette[size_t(got)] == p.colour;
            }
            if (!good) {
                error = "pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                        ") does not show the image's colour";
                return false;
            }
        }
    return true;
}

int64_t colours_needed(const SourceImage& image, const std::optional<Rgb8>& transparent) {
    // Indexed by key: colour keys reach at most 0x3F3F3F and indices at most 255, both below 1 <<
    // 22.
    std::vector<bool> seen(size_t(1) << 22);  // every key: 6-bit colours as 0xRRGGBB, or indices
    int64_t count = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const Pixel p = pixel_at(image, transparent, x, y);
            if (p.clear) continue;
            const uint32_t k = image.indexed ? uint32_t(p.index) : key(p.colour);
            if (!seen[k]) seen[k] = true, ++count;
        }
    return count;
}
