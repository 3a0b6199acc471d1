// Two maps alike in size, tile size, every cell, objects and properties, or the first difference.
#pragma once

#include <gtest/gtest.h>

#include "map/tile_map.h"

testing::AssertionResult same_map(const TileMap& a, const TileMap& b);
