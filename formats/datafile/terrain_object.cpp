/*
 * Encodes and decodes terrain sets in the big-endian layout described with the object type. Out
 * appends fixed-width fields and length-prefixed text to a byte vector for terrain_object_bytes.
 * In is a cursor whose reads fail rather than step past the end. read_terrain_object builds the
 * sets in a local copy and checks each count against the bytes left before resizing. It replaces
 * out only when the whole object parsed, was fully consumed and passed terrain_sets_valid.
 */
#include "formats/datafile/terrain_object.h"

#include <cstring>

#include "base/refusal.h"

namespace {

constexpr uint16_t kVersion = 1;

class Out {
public:
    void u8(uint8_t v) { b.push_back(v); }
    void u16(uint16_t v) { u8(uint8_t(v >> 8)), u8(uint8_t(v)); }
    void u32(uint32_t v) { u16(uint16_t(v >> 16)), u16(uint16_t(v)); }
    // Writes the float's bit pattern as a big-endian 32-bit value, copied with memcpy rather than
    // through a cast.
    void f32(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        u32(bits);
    }
    // One length byte, then the characters.
    void text(const std::string& s) {
        u8(uint8_t(s.size()));
        b.insert(b.end(), s.begin(), s.end());
    }
    std::vector<uint8_t> b;
};

class In {
public:
    In(const uint8_t* p, std::size_t n) : p_(p), left_(n) {}
    // Hands out a pointer to the next n bytes and advances; when fewer than n remain it fails
    // without moving.
    bool take(std::size_t n, const uint8_t*& at) {
        if (n > left_) return false;
        at = p_;
        p_ += n, left_ -= n;
        return true;
    }
    bool u8(uint8_t& v) {
        const uint8_t* at;
        // The comma expression assigns only after take succeeds, and then yields true.
        return take(1, at) && (v = at[0], true);
    }
    bool u16(uint16_t& v) {
        const uint8_t* at;
        return take(2, at) && (v = uint16_t(at[0] << 8 | at[1]), true);
    }
    bool u32(uint32_t& v) {
        const uint8_t* at;
        if (!take(4, at)) return false;
        v = uint32_t(at[0]) << 24 | uint32_t(at[1]) << 16 | uint32_t(at[2]) << 8 | at[3];
        return true;
    }
    bool i32(int32_t& v) {
        uint32_t u;
        return u32(u) && (v = int32_t(u), true);
    }
    bool f32(float& v) {
        uint32_t bits;
        return u32(bits) && (std::memcpy(&v, &bits, sizeof v), true);
    }
    bool text(std::string& s) {
        uint8_t n;
        const uint8_t* at;
        if (!u8(n) || !take(n, at)) return false;
        s.assign(reinterpret_cast<const char*>(at), n);
        return true;
    }
    std::size_t left() const { return left_; }

private:
    const uint8_t* p_;
    std::size_t left_;
};

// The smallest terrain is 10 bytes: two empty texts of one length byte each, then a tile and a
// probability.
constexpr std::size_t kTerrainBytes = 1 + 1 + 4 + 4;  // the least a terrain takes
// Every tile is exactly 12 bytes: the tile, four corner bytes and the probability.
constexpr std::size_t kTileBytes = 4 + 4 + 4;

}  // namespace

std::vector<uint8_t> terrain_object_bytes(const TerrainSets& sets) {
    Out o;
    o.u16(kVersion);
    o.u16(uint16_t(sets.size()));
    for (const TerrainSet& s : sets) {
        o.text(s.name);
        o.u16(uint16_t(s.tile_size));
        o.u32(uint32_t(s.tile));
        o.u16(uint16_t(s.terrains.size()));
        for (const Terrain& t : s.terrains) {
            o.text(t.name);
            o.text(t.color);
            o.u32(uint32_t(t.tile));
            o.f32(t.probability);
        }
        o.u32(uint32_t(s.tiles.size()));
        for (const TerrainTile& t : s.tiles) {
            o.u32(uint32_t(t.tile));
            for (uint8_t c : t.corners) o.u8(c);
            o.f32(t.probability);
        }
    }
    return std::move(o.b);
}

bool read_terrain_object(const uint8_t* bytes, std::size_t size, TerrainSets& out,
                         std::string& reason) {
    In in(bytes, size);
    uint16_t version, count;
    if (!in.u16(version) || !in.u16(count)) return fail(reason, "the terrains end before their count");
    if (version != kVersion)
        return fail(reason, "the terrains are of version " + std::to_string(version) + ", not 1");
    // Capped before the vector of sets is allocated from the count.
    if (count > kMaxTerrainSets)
        return fail(reason, std::to_string(count) + " terrain sets are more than " +
                                std::to_string(kMaxTerrainSets));
    TerrainSets sets(count);
    for (std::size_t s = 0; s < sets.size(); ++s) {
        TerrainSet& set = sets[s];
        const std::string where = "terrain set " + std::to_string(s + 1);
        const std::string ends = "the terrains end inside " + where;
        uint16_t tile_size, terrains;
        uint32_t tiles;
        if (!in.text(set.name) || !in.u16(tile_size) || !in.i32(set.tile) || !in.u16(terrains))
            return fail(reason, ends);
        set.tile_size = tile_size;
        // Bounds the count by what the remaining bytes could hold before resizing. With 100 bytes
        // left at most 10 terrains pass, so a large count cannot force a large allocation.
        if (terrains > in.left() / kTerrainBytes) return fail(reason, ends);
        set.terrains.resize(terrains);
        for (Terrain& t : set.terrains)
            if (!in.text(t.name) || !in.text(t.color) || !in.i32(t.tile) || !in.f32(t.probability))
                return fail(reason, ends);
        // Each tile takes exactly 12 bytes and tiles is at most left / 12, so the reads in the
        // loop below cannot run out; that is why their results go untested.
        if (!in.u32(tiles) || tiles > in.left() / kTileBytes) return fail(reason, ends);
        set.tiles.resize(tiles);
        for (TerrainTile& t : set.tiles) {
            in.i32(t.tile);
            for (uint8_t& c : t.corners) in.u8(c);
            in.f32(t.probability);
        }
    }
    // Bytes left after the last set are refused rather than ignored.
    if (in.left() != 0)
        return fail(reason, "the terrains hold " + std::to_string(in.left()) + " bytes past their end");
    // Checks against the sheet happen in terrain_sets_valid; out is untouched if it fails.
    if (!terrain_sets_valid(sets, reason)) return false;
    out = std::move(sets);
    return true;
}
