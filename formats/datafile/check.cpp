/*
 * Checks an Allegro datafile by walking its packfile stream one object at a time, before Allegro's
 * own loader reads it. It then loads the file and confirms the loader produced what was checked.
 * check reads the magic and the object count, then hands each object to check_object. check_object
 * skips the properties, enforces the type by position, sends the chunk to check_sheet,
 * check_palette or check_parsed, and skims whatever is left. A Fingerprint passed along the walk
 * hashes the sheet's size, pixels and palette colours, and load_checked_datafile recomputes it
 * with fingerprint_of over the loaded DATAFILE. The datafile_* readers then rely on the object
 * order the check enforced.
 */
#include "formats/datafile/check.h"

#include <allegro/internal/aintern.h>  // _pack_fdopen and the registry of object loaders
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "base/refusal.h"
#include "base/regular_file.h"
#include "base/size_text.h"
#include "formats/datafile/rules_object.h"
#include "formats/datafile/terrain_object.h"
#include "map/tile_sheet.h"

namespace {

// Three big-endian 16-bit fields: depth at bytes 0-1, width at 2-3 and height at 4-5.
constexpr long kBitmapHeader = 6;                // depth, width, height
constexpr long kPaletteBytes = sizeof(PALETTE);  // 256 x (red, green, blue, pad)
// Channels are 6-bit, so 64 and above are refused both in the file and in a loaded palette.
constexpr int kMaxComponent = 63;

// FNV-1a over the sheet and palette as the check read them, to hold against what Allegro loads.
class Fingerprint {
public:
    // Folds each byte in turn: xor it into the state, then multiply by the 64-bit FNV prime,
    // wrapping modulo 2^64.
    void add(const unsigned char* p, long n) {
        for (long i = 0; i < n; ++i) value_ = (value_ ^ p[i]) * 1099511628211ull;
    }
    // Hashes a dimension as two big-endian bytes, the order the file stores them, so
    // fingerprint_of's add16(w), add16(h) equals check_sheet's add of the raw header bytes 2..5.
    void add16(int v) {
        const unsigned char b[2] = {uint8_t(v >> 8), uint8_t(v)};
        add(b, 2);
    }
    uint64_t value() const { return value_; }

private:
    uint64_t value_ = 14695981039346656037ull;
};

// Uses quoted text when all four bytes are printable ASCII (0x20..0x7e), otherwise eight hex
// digits, so that messages never carry control bytes.
std::string id_text(uint32_t id) {
    const char text[] = {char(id >> 24), char(id >> 16), char(id >> 8), char(id)};
    for (char c : text)
        if (c < 0x20 || c > 0x7e) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "0x%08X", unsigned(id));
            return hex;
        }
    return "\"" + std::string(text, 4) + "\"";
}

// Reads big-endian, the datafile's byte order; on a short read it returns false and leaves v
// unchanged.
bool read_u32(PACKFILE* f, uint32_t& v) {
    unsigned char b[4];
    if (pack_fread(b, 4, f) != 4) return false;
    v = uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
    return true;
}

// Reads up to n bytes, fingerprinting them where asked; returns how many there were.
long skim(PACKFILE* f, long n, Fingerprint* print) {
    // Reads in 4096-byte blocks, so a large object needs no buffer of its own size. It stops at
    // the first short read, so the result is below n exactly when the data ran out. For example, n
    // = 10000 reads 4096, 4096, then 1808.
    unsigned char block[4096];
    long got = 0;
    while (got < n) {
        const long want = std::min<long>(n - got, sizeof block);
        const long read = pack_fread(block, want, f);
        if (print) print->add(block, read);
        got += read;
        if (read < want) break;
    }
    return got;
}

// Used whenever a chunk delivers fewer bytes than its declared size; got is the number consumed so
// far.
std::string ends_early(int index, long got, long size) {
    return "object " + std::to_string(index) + " ends early: " + std::to_string(got) + " of its " +
           std::to_string(size) + " bytes are there";
}

// Object 0: depth, width and height, then a byte a pixel, row by row.
bool check_sheet(PACKFILE* chunk, long size, long& used, Fingerprint& print, std::string& reason) {
    // size is the chunk's declared size, and each later test compares against it rather than
    // trusting the header alone.
    if (size < kBitmapHeader)
        return fail(reason, "object 0 holds " + std::to_string(size) + " bytes, too few for a bitmap");
    unsigned char head[kBitmapHeader];
    used = pack_fread(head, kBitmapHeader, chunk);
    if (used < kBitmapHeader) return fail(reason, ends_early(0, used, size));
    // Read as signed 16-bit, so a stored negative depth is reported as negative rather than as a
    // large number.
    const int depth = int16_t(head[0] << 8 | head[1]);
    const long w = head[2] << 8 | head[3], h = head[4] << 8 | head[5];
    const std::string dims = size_text(w, h);
    if (depth != 8)
        return fail(reason, "object 0 has colour depth " + std::to_string(depth) + "; the editor needs 8");
    if (w < kSheetWidth || h < kSheetHeight)
        return fail(reason, "object 0 is " + dims + "; the editor needs at least 480x256");
    // Width and height come from 16-bit fields, so each is at most 65535; the product is capped at
    // INT32_MAX before anything is read for it.
    if (w * h > INT32_MAX) return fail(reason, "object 0 is " + dims + ", more than Allegro can load");
    // The declared size must cover the header plus one byte a pixel. A 480x256 sheet needs 6 +
    // 122880 = 122886 bytes; any extra bytes are allowed and are skimmed later by check_object.
    if (size < kBitmapHeader + w * h)
        return fail(reason, "object 0 holds " + std::to_string(size) + " bytes, too few for " + dims +
                                " pixels");
    // Hashes the raw width and height bytes, matching add16(w), add16(h) in fingerprint_of.
    print.add(head + 2, 4);
    const long pixels = skim(chunk, w * h, &print);
    used += pixels;
    // used now counts the header and the pixels, so check_object skims only what remains.
    return pixels == w * h || fail(reason, ends_early(0, used, size));
}

// Object 1: 256 colours of red, green, blue and a pad byte.
bool check_palette(PACKFILE* chunk, long size, long& used, Fingerprint& print, std::string& reason) {
    // A larger chunk is accepted; its tail is skimmed by check_object.
    if (size < kPaletteBytes)
        return fail(reason, "object 1 holds " + std::to_string(size) + " bytes; a palette needs " +
                                std::to_string(kPaletteBytes));
    unsigned char pal[kPaletteBytes];
    used = pack_fread(pal, kPaletteBytes, chunk);
    if (used < kPaletteBytes) return fail(reason, ends_early(1, used, size));
    for (int c = 0; c < PAL_SIZE; ++c) {
        // Entry c starts at byte 4c. Bytes 0..2 are red, green and blue; the pad byte is neither
        // tested nor hashed, matching the three channels in fingerprint_of.
        const unsigned char* rgb = pal + 4 * c;
        for (int k = 0; k < 3; ++k)
            if (rgb[k] > kMaxComponent)
                return fail(reason, "colour " + std::to_string(c) + " of object 1 has a component of " +
                                        std::to_string(rgb[k]) + ", above 63");
        print.add(rgb, 3);
    }
    return true;
}

// The terrain sets and the rules: read whole and parsed as the editor will parse them.
struct ParsedObject {
    const char* what;  // "terrains"
    // Checked against the declared size before the whole chunk is buffered.
    std::size_t max_bytes;
    // The same reader the editor runs on the loaded DATAFILE, so a chunk that passes here parses
    // the same way later.
    bool (*parse)(const uint8_t* bytes, std::size_t size, std::string& reason);
};
// Parses into a throwaway TerrainSets; only the result and the reason are used.
bool parse_terrains(const uint8_t* bytes, std::size_t size, std::string& reason) {
    TerrainSets sets;
    return read_terrain_object(bytes, size, sets, reason);
}
bool parse_rules(const uint8_t* bytes, std::size_t size, std::string& reason) {
    RuleLayers layers;
    return read_rules_object(bytes, size, layers, reason);
}
const ParsedObject kTerrainsObject{"terrains", kMaxTerrainObjectBytes, parse_terrains};
const ParsedObject kRulesObject{"rules", kMaxRulesObjectBytes, parse_rules};

// Buffers the whole chunk, up to max_bytes, and runs the object's parser on it. The parser's
// reason is prefixed with the object number.
bool check_parsed(PACKFILE* chunk, long size, long& used, uint32_t index, const ParsedObject& object,
                  std::string& reason) {
    const std::string name = "object " + std::to_string(index);
    if (size_t(size) > object.max_bytes)
        return fail(reason, name + " holds " + std::to_string(size) + " bytes of " + object.what + ", more than " +
                                std::to_string(object.max_bytes));
    std::vector<unsigned char> bytes(static_cast<size_t>(size));
    // A zero size skips the read and hands the parser an empty buffer.
    used = size > 0 ? pack_fread(bytes.data(), size, chunk) : 0;
    if (used < size) return fail(reason, ends_early(int(index), used, size));
    std::string why;
    return object.parse(bytes.data(), bytes.size(), why) || fail(reason, name + ": " + why);
}

// Types that Allegro hands to a loader of their own, and the end marker (which would cut the
// array short); Allegro keeps any other object as plain bytes.
bool parsed_by_allegro(uint32_t type) {
    // DAT_END as a type would end Allegro's object array at this point, so it is refused like a
    // type that has a loader.
    if (type == uint32_t(DAT_END)) return true;
    // Scans Allegro's registry of types; an entry counts only when it has a load function, so
    // types without one stay plain bytes.
    for (int i = 0; i < MAX_DATAFILE_TYPES; ++i)
        if (_datafile_type[i].type != DAT_END && uint32_t(_datafile_type[i].type) == type &&
            _datafile_type[i].load)
            return true;
    return false;
}

// Its properties ("prop", type, size, text), its type, then its chunk: two sizes and the data.
bool check_object(PACKFILE* f, uint32_t index, uint32_t count, Fingerprint& print,
                  bool& terrains_seen, bool& rules_seen, std::string& reason) {
    // Reads the properties first, then the type, then the chunk. The chunk's declared size is
    // consumed in full, so the stream is left at the next object.
    const std::string name = "object " + std::to_string(index);
    uint32_t type;
    for (;;) {
        // Reached when the count exceeds the objects present. For example, a count of 3 with two
        // objects reports "declares 3 objects but holds only 2".
        if (!read_u32(f, type))
            return fail(reason, "it declares " + std::to_string(count) + " objects but holds only " +
                                    std::to_string(index));
        if (type != uint32_t(DAT_PROPERTY)) break;
        uint32_t kind, size;
        // Each property is a kind, a size and that many bytes, which are skimmed rather than kept.
        if (!read_u32(f, kind) || !read_u32(f, size) || skim(f, size, nullptr) != long(size))
            return fail(reason, "a property of " + name + " ends early");
        // Allegro ends a property list at this type: the rest of the list would leak.
        if (kind == uint32_t(DAT_END)) return fail(reason, "a property of " + name + " has the type -1");
    }
    // Position fixes the type: object 0 must be the bitmap and object 1 the palette.
    if (index == 0 && type != uint32_t(DAT_BITMAP))
        return fail(reason, name + " is " + id_text(type) + ", not a bitmap");
    if (index == 1 && type != uint32_t(DAT_PALETTE))
        return fail(reason, name + " is " + id_text(type) + ", not a palette");
    if (index >= 2 && parsed_by_allegro(type))
        return fail(reason, name + " is " + id_text(type) +
                                ", which Allegro parses; only plain data may follow the palette");

    // Terrain and rules objects are recognised only after the palette. A second one of either is
    // refused, since the datafile_* readers take only the first.
    const bool terrains = index >= 2 && type == kTerrainObjectType;
    if (terrains && terrains_seen) return fail(reason, name + " holds terrain sets a second time");
    terrains_seen = terrains_seen || terrains;
    const bool rules = index >= 2 && type == kRulesObjectType;
    if (rules && rules_seen) return fail(reason, name + " holds rules a second time");
    rules_seen = rules_seen || rules;

    // Opening the chunk reads its two size fields and unpacks the data if the object is
    // compressed.
    PACKFILE* chunk = pack_fopen_chunk(f, FALSE);
    if (!chunk) return fail(reason, name + " cannot be read (out of memory)");
    const long size = chunk->normal.todo;  // what Allegro's loader is told the object holds
    long used = 0;
    // ok chains the steps: each later check runs only while all earlier ones passed, and the chunk
    // is closed either way.
    bool ok = size >= 0 || fail(reason, name + " declares a negative size");
    // Also where its sizes were cut short: Allegro then reads them as -1.
    if (ok && size > 0 && pack_feof(f)) ok = fail(reason, name + " ends before its data");
    if (ok && index == 0) ok = check_sheet(chunk, size, used, print, reason);
    if (ok && index == 1) ok = check_palette(chunk, size, used, print, reason);
    if (ok && terrains) ok = check_parsed(chunk, size, used, index, kTerrainsObject, reason);
    if (ok && rules) ok = check_parsed(chunk, size, used, index, kRulesObject, reason);
    if (ok) {
        // Skims what the specific check did not consume. Objects after the palette that are
        // neither terrains nor rules are only skimmed here.
        used += skim(chunk, size - used, nullptr);
        ok = used == size || fail(reason, ends_early(int(index), used, size));
    }
    // Closing the chunk returns reading to f, positioned at the next object.
    pack_fclose_chunk(chunk);
    return ok;
}

// Opens the path only as a regular file and reads it through Allegro's packfile layer, which
// handles packed and unpacked datafiles alike. It checks the header, then each object in order,
// stopping at the first failure. seen is set whether or not the check passed.
bool check(const char* path, uint64_t& seen, std::string& reason) {
    const int fd = open_regular_file(path, reason);
    if (fd < 0) return false;
    PACKFILE* f = _pack_fdopen(fd, F_READ_PACKED);
    if (!f) {
        // Allegro closes the descriptor when the magic is wrong, but not when it runs out of memory.
        if (::fcntl(fd, F_GETFD) != -1) ::close(fd);
        return fail(reason, "it is not an Allegro datafile (no packfile magic)");
    }
    uint32_t magic, count;
    bool ok = (read_u32(f, magic) && magic == uint32_t(DAT_MAGIC)) ||
              fail(reason, "it is not an Allegro datafile (no \"ALL.\" magic)");
    if (ok && !read_u32(f, count)) ok = fail(reason, "it ends before the object count");
    // Fewer than two objects cannot hold the sheet and the palette; a count of 1 reports "1
    // object".
    if (ok && count < 2)
        ok = fail(reason, "it holds " + std::to_string(count) + (count == 1 ? " object" : " objects") +
                              "; the editor needs a sheet and a palette");
    Fingerprint print;
    bool terrains_seen = false, rules_seen = false;
    for (uint32_t i = 0; ok && i < count; ++i)
        ok = check_object(f, i, count, print, terrains_seen, rules_seen, reason);
    pack_fclose(f);
    seen = print.value();
    return ok;
}

// Recomputes the check's fingerprint from a loaded array: width, height, each row of w bytes from
// top to bottom, then r, g and b of every palette entry. It relies on datafile_usable having
// passed, so entry 0 is an 8-bit bitmap and entry 1 a palette.
uint64_t fingerprint_of(const DATAFILE* data) {
    Fingerprint print;
    const BITMAP* sheet = static_cast<const BITMAP*>(data[0].dat);
    print.add16(sheet->w);
    print.add16(sheet->h);
    // At depth 8, line[y] holds one byte a pixel, in the same row order the file stores.
    for (int y = 0; y < sheet->h; ++y) print.add(sheet->line[y], sheet->w);
    const RGB* pal = static_cast<const RGB*>(data[1].dat);
    for (int c = 0; c < PAL_SIZE; ++c) {
        const unsigned char rgb[3] = {pal[c].r, pal[c].g, pal[c].b};
        print.add(rgb, 3);
    }
    return print.value();
}

}  // namespace

// Runs the full check and discards the fingerprint.
bool check_datafile(const char* path, std::string& reason) {
    uint64_t seen;
    return check(path, seen, reason);
}

// The file is read twice, once by the check and once by load_datafile. Comparing fingerprints ties
// the two reads, so a file whose pixels or palette differ between them is refused.
DATAFILE* load_checked_datafile(const char* path, std::string& reason) {
    uint64_t seen;
    if (!check(path, seen, reason)) return nullptr;
    DATAFILE* data = load_datafile(path);
    if (!data) {
        fail(reason, "Allegro cannot load it");
        return nullptr;
    }
    // Any failure after loading unloads the array before returning nullptr, so the caller owns
    // data only on success.
    if (!datafile_usable(data)) fail(reason, "Allegro did not load an 8-bit sheet and a palette from it");
    else if (fingerprint_of(data) != seen) fail(reason, "Allegro loaded other pixels than were checked");
    else return data;
    unload_datafile(data);
    return nullptr;
}

bool datafile_terrains(const DATAFILE* data, TerrainSets& out, std::string& reason) {
    out.clear();
    // The early return guards data + 2: when either of the first two entries is DAT_END, there is
    // nothing past them to scan. Only the first terrain object is read.
    if (!data || data[0].type == DAT_END || data[1].type == DAT_END) return true;
    for (const DATAFILE* d = data + 2; d->type != DAT_END; ++d)
        if (uint32_t(d->type) == kTerrainObjectType)
            return read_terrain_object(static_cast<const uint8_t*>(d->dat), size_t(d->size), out, reason);
    return true;
}

bool datafile_rules(const DATAFILE* data, RuleLayers& out, std::string& reason) {
    out.clear();
    // Works like datafile_terrains, for the rules object.
    if (!data || data[0].type == DAT_END || data[1].type == DAT_END) return true;
    for (const DATAFILE* d = data + 2; d->type != DAT_END; ++d)
        if (uint32_t(d->type) == kRulesObjectType)
            return read_rules_object(static_cast<const uint8_t*>(d->dat), size_t(d->size), out, reason);
    return true;
}

bool datafile_usable(const DATAFILE* data) {
    if (!data || data[0].type != DAT_BITMAP) return false;  // also stops at DAT_END
    // The size test keeps the 256-entry loop below within the palette's data.
    if (data[1].type != DAT_PALETTE || data[1].size < kPaletteBytes) return false;
    BITMAP* sheet = static_cast<BITMAP*>(data[0].dat);
    // Depth 8 means each line holds one byte a pixel, as fingerprint_of and the readers assume.
    if (bitmap_color_depth(sheet) != 8 || sheet->w < kSheetWidth || sheet->h < kSheetHeight)
        return false;
    const RGB* pal = static_cast<const RGB*>(data[1].dat);
    for (int c = 0; c < PAL_SIZE; ++c)
        if (pal[c].r > kMaxComponent || pal[c].g > kMaxComponent || pal[c].b > kMaxComponent)
            return false;
    return true;
}
