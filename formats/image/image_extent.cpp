/*
 * Reads, from a BMP, PCX or TGA file's raw bytes, the size its header claims and whether all the
 * pixel data it promises is there, and stores an uncompressed top-down BMP bottom-up. image_header
 * reads only the size fields. image_data_complete picks a check by extension: uncompressed data is
 * judged by comparing a byte count derived from the header with the file size, and RLE data by
 * walking its runs without decoding any pixel. bmp_fields_there guards the reads bmp_fields makes;
 * bottom_up_bmp reads those fields unguarded, so it expects a file that image_header has accepted.
 */
#include "formats/image/image_extent.h"

#include <algorithm>
#include <cstdlib>

#include "base/refusal.h"

namespace {

constexpr size_t kBmpFileHeader = 14;
constexpr uint32_t kOs2InfoHeader = 12;  // BITMAPCOREHEADER: 16-bit sizes
// 26 reaches the end of the 16-bit bit count at offset 24; 34 reaches the end of the 32-bit
// compression field at offset 30.
constexpr size_t kOs2Fields = 26, kWindowsFields = 34;  // the header bytes bmp_fields reads
constexpr uint32_t kBmpRgb = 0, kBmpRle8 = 1, kBmpRle4 = 2, kBmpBitfields = 3;
constexpr size_t kPcxHeader = 128;
constexpr size_t kPcxPalette = 769;  // the marker 12, then 256 RGB triples
constexpr uint8_t kPcxPaletteMark = 12;
constexpr size_t kTgaHeader = 18;
constexpr uint32_t kTgaLongestColourMap = 256;  // Allegro's loader writes past its palette beyond

// Little-endian reads; the caller must make sure that 2 or 4 bytes exist at p.
uint32_t le16(const uint8_t* p) { return uint32_t(p[0] | p[1] << 8); }
uint32_t le32(const uint8_t* p) { return le16(p) | le16(p + 2) << 16; }

// Returns whatever fail returns, so a check can end with `return ends_early(...)`.
bool ends_early(std::string& error, const char* kind, uint64_t want, size_t have) {
    return fail(error, std::string("the ") + kind + " data ends early: the header promises " +
                           std::to_string(want) + " bytes, the file has " + std::to_string(have));
}

bool rle_ends_early(std::string& error, const char* kind) {
    return fail(error, std::string("the ") + kind + " RLE data ends early");
}

// Enough bytes for bmp_fields.
bool bmp_fields_there(const uint8_t* h, size_t n) {
    // The info-header size at offset 14 picks the layout: 12 needs 26 bytes and any other value
    // needs 34. The first test keeps that size field itself within the bytes.
    return n >= kBmpFileHeader + 4 && n >= (le32(h + 14) == kOs2InfoHeader ? kOs2Fields : kWindowsFields);
}

struct Bmp {
    uint32_t offset, info_size, bits, compression;
    long width, height;
};

// OS/2 headers have unsigned 16-bit sizes and no compression field, so compression stays kBmpRgb.
// Windows headers have signed 32-bit sizes, and a negative height there marks top-down rows.
Bmp bmp_fields(const uint8_t* h) {
    Bmp b{le32(h + 10), le32(h + 14), 0, kBmpRgb, 0, 0};
    if (b.info_size == kOs2InfoHeader) {
        b.width = long(le16(h + 18));
        b.height = long(le16(h + 20));
        b.bits = le16(h + 24);
    } else {
        b.width = long(int32_t(le32(h + 18)));
        b.height = long(int32_t(le32(h + 22)));
        b.bits = le16(h + 28);
        b.compression = le32(h + 30);
    }
    return b;
}

// RLE8 and RLE4 runs until the end-of-bitmap mark, or until every row has ended.
bool bmp_rle_complete(const std::vector<uint8_t>& f, const Bmp& b, std::string& error) {
    // Walks two-byte records from the pixel offset. A nonzero first byte is an encoded run and
    // needs nothing more. A zero first byte is an escape, and its second byte selects row end,
    // bitmap end, a two-byte delta, or an absolute run.
    const bool four = b.compression == kBmpRle4;
    size_t p = b.offset;
    long rows = 0;
    while (p + 2 <= f.size()) {
        const uint8_t count = f[p], value = f[p + 1];
        p += 2;
        if (count > 0) continue;      // a run of `count` pixels
        if (value == 0) {             // end of a row
            // Counting row ends against |height| accepts a file that leaves out the final
            // end-of-bitmap mark.
            if (++rows >= std::labs(b.height)) return true;
        } else if (value == 1) {      // end of the bitmap
            return true;
        } else if (value == 2) {      // a move right and down
            p += 2;
        } else {                      // `value` pixels as they are, padded to a 16-bit word
            // For example, an RLE4 absolute run of 5 pixels takes (5+1)/2 = 3 bytes, padded to 4.
            const size_t bytes = four ? (value + 1u) / 2 : value;
            p += bytes + bytes % 2;
        }
    }
    // The records ran out before either a bitmap end or the last row end.
    return rle_ends_early(error, "BMP");
}

bool bmp_complete(const std::vector<uint8_t>& f, std::string& error) {
    if (!bmp_fields_there(f.data(), f.size())) return ends_early(error, "BMP", kWindowsFields, f.size());
    const Bmp b = bmp_fields(f.data());
    if (b.compression == kBmpRle8 || b.compression == kBmpRle4) return bmp_rle_complete(f, b, error);
    if (b.compression != kBmpRgb && b.compression != kBmpBitfields) return true;  // Allegro refuses it
    // Rows are padded to 4 bytes: 10 pixels at 24 bits is 240 bits, and (240+31)/32*4 = 32 bytes.
    const uint64_t stride = (uint64_t(b.width) * b.bits + 31) / 32 * 4;
    // Computed in 64 bits so that large header values cannot wrap; labs covers top-down heights.
    const uint64_t want = uint64_t(b.offset) + stride * uint64_t(std::labs(b.height));
    return want <= f.size() || ends_early(error, "BMP", want, f.size());
}

bool pcx_complete(const std::vector<uint8_t>& f, std::string& error) {
    if (f.size() < kPcxHeader) return ends_early(error, "PCX", kPcxHeader, f.size());
    const uint8_t* h = f.data();
    // The header holds inclusive bounds (Xmin at 4, Ymin at 6, Xmax at 8, Ymax at 10), so the
    // height is Ymax − Ymin + 1.
    const long height = long(le16(h + 10)) - long(le16(h + 6)) + 1;
    // Decoded bytes wanted: bytes per plane line (offset 66) × planes (offset 65) × rows. A
    // negative height wants none.
    const uint64_t want = uint64_t(le16(h + 66)) * h[65] * uint64_t(std::max(height, 0L));
    uint64_t got = 0;
    size_t p = kPcxHeader;
    // Stops as soon as enough bytes are decoded, which leaves p at the end of the pixel data for
    // the palette test.
    while (got < want && p < f.size()) {
        const uint8_t c = f[p++];
        // A byte whose top two bits are not both set is one literal byte. Otherwise its low six
        // bits count repeats of the next byte, which must be present.
        if ((c & 0xC0) != 0xC0) {
            ++got;
        } else if (p < f.size()) {
            got += c & 0x3F;
            ++p;
        } else {
            break;
        }
    }
    if (got < want) return rle_ends_early(error, "PCX");
    // 256 colours keep their palette after the pixels.
    if (h[3] == 8 && h[65] == 1 && (f.size() - p < kPcxPalette || f[f.size() - kPcxPalette] != kPcxPaletteMark))
        return fail(error, "the PCX file ends before its palette");
    return true;
}

bool tga_complete(const std::vector<uint8_t>& f, std::string& error) {
    if (f.size() < kTgaHeader) return ends_early(error, "TGA", kTgaHeader, f.size());
    const uint8_t* h = f.data();
    // The colour-map type is at offset 1 and the map length at offset 5.
    if (h[1] && le16(h + 5) > kTgaLongestColourMap)
        return fail(error, "the TGA colour map has " + std::to_string(le16(h + 5)) +
                               " entries, more than " + std::to_string(kTgaLongestColourMap));
    // Bytes per entry come from the entry size at offset 7, rounded up: 256 entries of 24 bits
    // take 768 bytes.
    const uint64_t map_bytes = h[1] ? uint64_t(le16(h + 5)) * ((h[7] + 7u) / 8) : 0;
    // h[0] is the length of the ID field, which comes before the colour map.
    const size_t start = kTgaHeader + h[0] + map_bytes;
    // Width at 12, height at 14, and bits per pixel at 16 rounded up to whole bytes.
    const uint64_t pixels = uint64_t(le16(h + 12)) * le16(h + 14), size = (h[16] + 7u) / 8;
    // Image types below 8 are uncompressed; any higher type is walked as RLE packets.
    if (h[2] < 8) {
        const uint64_t want = start + pixels * size;
        return want <= f.size() || ends_early(error, "TGA", want, f.size());
    }
    uint64_t got = 0;
    size_t p = start;
    while (got < pixels && p < f.size()) {
        const uint8_t packet = f[p++];
        // The low seven bits hold count − 1. With the top bit set, one pixel value follows and
        // repeats; otherwise `count` raw pixels follow. For example, 0x83 is 4 repeats of one
        // `size`-byte pixel.
        const uint64_t count = (packet & 0x7F) + 1u;
        p += (packet & 0x80 ? 1 : count) * size;
        // A packet cut off by the end of the file does not count toward the pixels.
        if (p > f.size()) break;
        got += count;
    }
    return got >= pixels || rle_ends_early(error, "TGA");
}

}  // namespace

// Each format is matched by its extension and by just enough bytes for its size fields; TGA is
// taken on length alone.
bool image_header(const std::string& ext, const uint8_t* h, size_t n, ImageHeader& out) {
    if (ext == "bmp" && n >= 2 && h[0] == 'B' && h[1] == 'M' && bmp_fields_there(h, n)) {
        const Bmp b = bmp_fields(h);
        out.width = b.width;
        // The height is stored positive, and its sign is kept as top_down.
        out.height = std::labs(b.height);
        out.top_down = b.height < 0;
        return true;
    }
    if (ext == "pcx" && n >= 12 && h[0] == 0x0A) {
        out.width = long(le16(h + 8)) - long(le16(h + 4)) + 1;
        out.height = long(le16(h + 10)) - long(le16(h + 6)) + 1;
        return true;
    }
    if (ext == "tga" && n >= 18) {
        out.width = long(le16(h + 12));
        out.height = long(le16(h + 14));
        return true;
    }
    return false;
}

bool image_data_complete(const std::string& ext, const std::vector<uint8_t>& file,
                         std::string& error) {
    if (ext == "bmp") return bmp_complete(file, error);
    if (ext == "pcx") return pcx_complete(file, error);
    // Any extension other than bmp or pcx is checked as TGA, so the extension should already have
    // passed image_header.
    return tga_complete(file, error);
}

std::vector<uint8_t> bottom_up_bmp(const std::vector<uint8_t>& file) {
    const Bmp b = bmp_fields(file.data());
    std::vector<uint8_t> out = file;
    const uint32_t height = uint32_t(std::labs(b.height));
    // The same padded row size as in bmp_complete, times |height|.
    const uint64_t rows = (uint64_t(b.width) * b.bits + 31) / 32 * 4 * height;
    // Only whole uncompressed rows can be turned; anything else goes as it is, for the
    // loader to refuse.
    if ((b.compression != kBmpRgb && b.compression != kBmpBitfields) || b.offset + rows > file.size())
        return out;
    // Rewrites the height field at offset 22 as the positive height, little-endian.
    for (int i = 0; i < 4; ++i) out[22 + size_t(i)] = uint8_t(height >> 8 * i);
    const size_t stride = (size_t(b.width) * b.bits + 31) / 32 * 4;
    // Row y of the file becomes row height−1−y, so the picture is the same but now stored
    // bottom-up.
    for (uint32_t y = 0; y < height; ++y)
        std::copy_n(file.begin() + b.offset + stride * y, stride,
                    out.begin() + b.offset + stride * (height - 1 - y));
    return out;
}
