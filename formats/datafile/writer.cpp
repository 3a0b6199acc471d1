/*
 * Builds a complete uncompressed Allegro datafile in memory: the no-pack magic, the datafile
 * magic, an object count, then each object with a NAME property, its type and its data.
 * datafile_bytes writes the order the check expects, the bitmap then the palette, followed by the
 * terrain and rules objects only when they are non-empty. The count comes from the same two
 * conditions, so it matches the objects written.
 */
#include "formats/datafile/writer.h"

#include <string>

#include "formats/datafile/rules_object.h"
#include "formats/datafile/terrain_object.h"

namespace {

// Packs four characters big-endian, first character in the top byte, the order read_u32 reads
// back.
constexpr uint32_t id(const char (&s)[5]) {
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 |
           uint32_t(uint8_t(s[2])) << 8 | uint32_t(uint8_t(s[3]));
}

constexpr uint32_t kNoPackMagic = 0x736C682Eu;  // F_NOPACK_MAGIC: "slh."
constexpr uint32_t kDatMagic = id("ALL.");
constexpr uint32_t kTypeBitmap = id("BMP ");
constexpr uint32_t kTypePalette = id("PAL ");
constexpr uint32_t kPropMagic = id("prop");
constexpr uint32_t kPropName = id("NAME");

class Bytes {
public:
    void u8(uint8_t v) { b_.push_back(v); }
    void be16(uint16_t v) { u8(uint8_t(v >> 8)), u8(uint8_t(v)); }
    void be32(uint32_t v) { be16(uint16_t(v >> 16)), be16(uint16_t(v)); }
    void append(const std::vector<uint8_t>& d) { b_.insert(b_.end(), d.begin(), d.end()); }
    void append(const std::string& s) { b_.insert(b_.end(), s.begin(), s.end()); }
    std::vector<uint8_t>& data() { return b_; }

private:
    std::vector<uint8_t> b_;
};

// OBJECT = properties, type, stored size, raw size (the same: not compressed), data.
void write_object(Bytes& out, uint32_t type, const std::string& name,
                  const std::vector<uint8_t>& data) {
    out.be32(kPropMagic);
    out.be32(kPropName);
    out.be32(uint32_t(name.size()));
    out.append(name);  // property strings are not NUL-terminated
    out.be32(type);
    out.be32(uint32_t(data.size()));
    // Stored size and raw size are equal, which marks the object as not compressed.
    out.be32(uint32_t(data.size()));
    out.append(data);
}

std::vector<uint8_t> bitmap_object(const std::vector<uint8_t>& pixels) {
    Bytes b;
    // The depth, width and height header is what check_sheet reads. pixels must hold kSheetWidth *
    // kSheetHeight bytes for the check's size test to pass.
    b.be16(8);  // colour depth
    b.be16(kSheetWidth);
    b.be16(kSheetHeight);
    b.append(pixels);  // rows top to bottom, one byte per pixel
    return b.data();
}

std::vector<uint8_t> palette_object(const TilePalette& pal) {
    Bytes b;
    // 256 entries of four bytes, 1024 bytes in all: the layout check_palette expects.
    for (const Rgb6& c : pal) b.u8(c.r), b.u8(c.g), b.u8(c.b), b.u8(0);  // 0: padding
    return b.data();
}

}  // namespace

std::vector<uint8_t> datafile_bytes(const TileArt& sheet) {
    Bytes out;
    out.be32(kNoPackMagic);
    out.be32(kDatMagic);
    // Objects: the bitmap first, then the palette.
    out.be32(2 + uint32_t(!sheet.terrains.empty()) + uint32_t(!sheet.rules.empty()));
    write_object(out, kTypeBitmap, "TILES", bitmap_object(sheet.pixels));
    write_object(out, kTypePalette, "PALETTE", palette_object(sheet.palette));
    if (!sheet.terrains.empty())
        write_object(out, kTerrainObjectType, "TERRAINS", terrain_object_bytes(sheet.terrains));
    if (!sheet.rules.empty()) write_object(out, kRulesObjectType, "RULES", rules_object_bytes(sheet.rules));
    return std::move(out.data());
}
