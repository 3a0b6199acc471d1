// The tile sheet make_datafile draws: 30 columns x 16 rows of 16x16 tiles, tile i at left
// 16*(i%30), top 16*(i/30), in families of 15 tiles, two to a row.
#pragma once

#include "base/sizes.h"

namespace make_datafile {

constexpr int kTile = 16;
constexpr int kColumns = 30;
constexpr int kRows = 16;
static_assert(kSheetWidth == kColumns * kTile && kSheetHeight == kRows * kTile);
constexpr int kTileCount = kColumns * kRows;    // 480
constexpr int kFamilyWidth = kColumns / 2;      // each family fills half a row: 15 tiles

}  // namespace make_datafile
