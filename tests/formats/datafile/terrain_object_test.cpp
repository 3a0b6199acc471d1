// The terrain object's bytes: written and read back the same, and every malformed variant
// refused with its fault.
#include "formats/datafile/terrain_object.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

// Set a keeps the default tile size and b sets 32, so a round trip has to carry both. Tiles refer
// to terrains by number, and b's lone terrain uses a colour with eight hex digits.
TerrainSets two_sets() {
    TerrainSet a;
    a.name = "grass and dirt";
    a.tile = 240;
    a.terrains = {{"grass", "#3c9a3c", 0, 1}, {"dirt", "#8b5a2b", 15, 0.5f}};
    a.tiles = {{0, {1, 1, 1, 1}, 1}, {15, {2, 2, 2, 2}, 0.25f}, {240, {1, 1, 2, 2}, 1}};
    TerrainSet b;
    b.name = "big";
    b.tile_size = 32;
    b.terrains = {{"only", "#ff102030", -1, 1}};
    b.tiles = {{104, {1, 0, 1, 0}, 2}};
    return {a, b};
}

using Bytes = std::vector<uint8_t>;

// Both the empty list of sets and two full sets must come back equal field for field.
TEST(TerrainObject, ReadsBackWhatItWrites) {
    for (const TerrainSets& sets : {TerrainSets{}, two_sets()}) {
        const Bytes bytes = terrain_object_bytes(sets);
        TerrainSets back;
        std::string reason;
        ASSERT_TRUE(read_terrain_object(bytes.data(), bytes.size(), back, reason)) << reason;
        EXPECT_TRUE(back == sets);
    }
}

// Each case edits the good bytes in one place and names the exact reason the reader must give.
TEST(TerrainObject, MalformedBytesAreRefusedWithTheirFault) {
    const Bytes good = terrain_object_bytes(two_sets());
    // In the first set: its name from 4 (a length, 14 bytes), tile size at 19, tile at 21,
    // terrain count at 25, terrains from 27 (22 and 21 bytes), tile count at 70, tiles from 74.
    constexpr size_t kTileSize = 19, kTerrainCount = 25, kFirstTerrain = 27, first_tiles = 70;
    // Pins the total so the offsets in the comment above still point where they claim; a layout
    // change fails here first.
    ASSERT_EQ(good.size(), 161u);
    // Writes big-endian, high byte first: put16(0, 2) stores 0x00, 0x02 over the version.
    auto put16 = [](size_t at, uint16_t v) {
        return [=](Bytes& b) { b[at] = uint8_t(v >> 8), b[at + 1] = uint8_t(v); };
    };
    // Also big-endian. At first_tiles 70 the tile count fills 70..73, tile 0's number 74..77, its
    // four corner bytes 78..81 and its probability 82..85, which is where the +4, +4 + 1 and +8
    // offsets below land.
    auto put32 = [](size_t at, uint32_t v) {
        return [=](Bytes& b) {
            for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (24 - 8 * i));
        };
    };
    struct Case {
        const char* name;
        std::function<void(Bytes&)> edit;
        const char* reason;
    } cases[] = {
        {"empty", [](Bytes& b) { b.clear(); }, "the terrains end before their count"},
        {"version 2", put16(0, 2), "the terrains are of version 2, not 1"},
        {"65535 sets", put16(2, 65535), "65535 terrain sets are more than 64"},
        {"3 sets, 2 there", put16(2, 3), "the terrains end inside terrain set 3"},
        {"cut inside a name", [](Bytes& b) { b.resize(10); }, "the terrains end inside terrain set 1"},
        {"cut one byte short", [](Bytes& b) { b.pop_back(); }, "the terrains end inside terrain set 2"},
        {"65535 terrains", put16(kTerrainCount, 65535), "the terrains end inside terrain set 1"},
        {"2^32 - 1 tiles", put32(first_tiles, 0xffffffff), "the terrains end inside terrain set 1"},
        {"a byte past the end", [](Bytes& b) { b.push_back(0); }, "the terrains hold 1 bytes past their end"},
        {"tile size 0", put16(kTileSize, 0), "terrain set 1 has the tile size 0, not 1..256"},
        {"a terrain name longer than the object",
         [=](Bytes& b) { b[kFirstTerrain] = 255; }, "the terrains end inside terrain set 1"},
        {"a tile past the sheet", put32(first_tiles + 4, 480), "terrain set 1 tile 480 is past the sheet"},
        {"a corner of terrain 3", [=](Bytes& b) { b[first_tiles + 4 + 4 + 1] = 3; },
         "terrain set 1 tile 0 has the terrain 3 at a corner, of 2"},
        {"a probability that is not a number", put32(first_tiles + 4 + 8, 0x7fc00000),
         "terrain set 1 tile 0 has a probability out of 0..1000000"},
    };
    // Every case starts again from a fresh copy of the good bytes, so the edits never build on one
    // another.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes = good;
        c.edit(bytes);
        // out starts out holding the same sets, so the check after the read shows that a refused
        // read leaves its output as it was rather than half filled.
        TerrainSets out = two_sets();
        std::string reason;
        EXPECT_FALSE(read_terrain_object(bytes.data(), bytes.size(), out, reason));
        EXPECT_EQ(reason, c.reason);
        EXPECT_TRUE(out == two_sets());  // untouched
    }
}

}  // namespace
