// A rectangle of cells by its corners, both inclusive: empty when a second corner lies left of
// or above the first.
#pragma once

#include <cstdint>

struct CellRect {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;

    bool empty() const { return x2 < x1 || y2 < y1; }
};
