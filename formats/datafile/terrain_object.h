// The terrain sets as the datafile's third object ("TERR", after the sheet and the palette),
// big-endian:
//   u16 version (1), u16 sets, then per set:
//     text name, u16 tile size, i32 tile, u16 terrains, then per terrain:
//       text name, text colour, i32 tile, f32 probability
//     u32 tiles, then per tile: i32 tile, u8 x 4 corners (top-left, top-right, bottom-right,
//       bottom-left; 0 none, else a terrain 1..N), f32 probability
// where text is a u8 length and that many bytes, and f32 an IEEE 754 single.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "map/terrain_set.h"

constexpr uint32_t kTerrainObjectType = 0x54455252u;  // "TERR"
constexpr std::size_t kMaxTerrainObjectBytes = std::size_t(16) << 20;

std::vector<uint8_t> terrain_object_bytes(const TerrainSets& sets);

// Every count checked against the bytes left, every index against the sheet; false with the
// fault in `reason` (one line) when the object is malformed.
bool read_terrain_object(const uint8_t* bytes, std::size_t size, TerrainSets& out,
                         std::string& reason);
