// A cell's flips: Tiled's three gid bits (horizontal 31, vertical 30, anti-diagonal 29) shifted
// down to the low three, so that together they give the eight turns and mirrors of a tile. A
// tile is drawn as Tiled draws it: the anti-diagonal flip first (x and y swapped), then the
// horizontal mirror, then the vertical one.
#pragma once

#include <cstdint>

constexpr uint8_t kFlipHorizontal = 4, kFlipVertical = 2, kFlipDiagonal = 1;
constexpr uint8_t kFlipBits = kFlipHorizontal | kFlipVertical | kFlipDiagonal;

// The flips of a tile mirrored left to right, top to bottom, or turned a quarter, as a whole
// brush is: the flips a cell needs to show its old picture so transformed.
constexpr uint8_t mirrored_left_right(uint8_t f) { return uint8_t(f ^ kFlipHorizontal); }
constexpr uint8_t mirrored_top_bottom(uint8_t f) { return uint8_t(f ^ kFlipVertical); }
constexpr uint8_t turned_clockwise(uint8_t f) {
    constexpr uint8_t kTurned[8] = {5, 4, 1, 0, 7, 6, 3, 2};
    return kTurned[f & kFlipBits];
}
constexpr uint8_t turned_anticlockwise(uint8_t f) {
    constexpr uint8_t kTurned[8] = {3, 2, 7, 6, 1, 0, 5, 4};
    return kTurned[f & kFlipBits];
}

// Where the pixel (x, y) of a tile of side n is drawn within its cell, for these flips.
struct TilePixel {
    int x, y;
};
constexpr TilePixel flipped_pixel(uint8_t f, int x, int y, int n) {
    if (f & kFlipDiagonal) {
        const int t = x;
        x = y;
        y = t;
    }
    if (f & kFlipHorizontal) x = n - 1 - x;
    if (f & kFlipVertical) y = n - 1 - y;
    return {x, y};
}
