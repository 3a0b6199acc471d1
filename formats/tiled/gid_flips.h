// The flip bits of a Tiled gid: the cell flips of map/tile_flips.h in its top three bits, and
// the hexagonal maps' 120-degree turn, which no square map has.
#pragma once

#include <cstdint>

#include "map/tile_flips.h"

constexpr int kGidFlipShift = 29;
constexpr uint32_t kGidFlipBits = uint32_t(kFlipBits) << kGidFlipShift;
constexpr uint32_t kGidHexagonalTurn = 0x10000000u;
constexpr uint32_t kGidTileBits = ~(kGidFlipBits | kGidHexagonalTurn);

constexpr uint8_t gid_flips(uint32_t gid) { return uint8_t(gid >> kGidFlipShift); }
constexpr uint32_t gid_flip_bits(uint8_t flips) { return uint32_t(flips & kFlipBits) << kGidFlipShift; }
