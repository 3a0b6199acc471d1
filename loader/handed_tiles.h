// The tiles the rules laid (the model's AutoTiles) handed to a game as tm_auto_tiles in their
// own storage, and taken back before the vector holding them frees them.
#pragma once

#include <cstddef>
#include <type_traits>
#include <vector>

#include "loader/same_bytes.h"
#include "map/auto_rules.h"
#include "map/tile_flips.h"
#include "tilemap/tilemap.h"

static_assert(sizeof(tm_auto_tile) == sizeof(AutoTile) && alignof(tm_auto_tile) == alignof(AutoTile));
static_assert(offsetof(tm_auto_tile, x) == offsetof(AutoTile, x) && offsetof(tm_auto_tile, y) == offsetof(AutoTile, y) &&
              offsetof(tm_auto_tile, index) == offsetof(AutoTile, tile) &&
              offsetof(tm_auto_tile, flips) == offsetof(AutoTile, flips) &&
              offsetof(tm_auto_tile, alpha) == offsetof(AutoTile, alpha) &&
              offsetof(tm_auto_tile, rule) == offsetof(AutoTile, rule) &&
              offsetof(tm_auto_tile, cell) == offsetof(AutoTile, cell));
static_assert(std::is_trivially_copyable_v<AutoTile> && std::is_trivially_destructible_v<AutoTile> &&
              std::is_trivially_copyable_v<tm_auto_tile>);
static_assert(TM_FLIP_HORIZONTAL == kFlipHorizontal && TM_FLIP_VERTICAL == kFlipVertical &&
              TM_FLIP_DIAGONAL == kFlipDiagonal);

// The vector's tiles are tm_auto_tiles from here on, their padding zeroed; nullptr when empty.
inline const tm_auto_tile* hand_over_tiles(std::vector<AutoTile>& tiles) {
    if (tiles.empty()) return nullptr;
    tm_auto_tile* c = same_bytes_as<tm_auto_tile>(tiles.data(), tiles.size());
    for (std::size_t i = 0; i < tiles.size(); ++i) c[i].reserved[0] = c[i].reserved[1] = c[i].reserved[2] = 0;
    return c;
}

// AutoTiles again, for the vector that frees them.
inline void take_back_tiles(std::vector<AutoTile>& tiles) {
    if (!tiles.empty()) same_bytes_as<AutoTile>(tiles.data(), tiles.size());
}
