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

// Where the pixel (x, y) of a w x h picture lands when the picture is flipped by `f`; with the
// anti-diagonal flip the picture becomes h x w.
struct TilePixel {
    int x, y;
};
constexpr TilePixel flipped_place(uint8_t f, int x, int y, int w, int h) {
    if (f & kFlipDiagonal) {
        const int t = x;
        x = y, y = t;
        const int u = w;
        w = h, h = u;
    }
    if (f & kFlipHorizontal) x = w - 1 - x;
    if (f & kFlipVertical) y = h - 1 - y;
    return {x, y};
}
constexpr TilePixel flipped_pixel(uint8_t f, int x, int y, int n) { return flipped_place(f, x, y, n, n); }
// The other way: the pixel of the tile that a cell of these flips shows at (x, y).
constexpr TilePixel unflipped_pixel(uint8_t f, int x, int y, int n) {
    if (f & kFlipVertical) y = n - 1 - y;
    if (f & kFlipHorizontal) x = n - 1 - x;
    if (f & kFlipDiagonal) return {y, x};
    return {x, y};
}

// The flips of a cell flipped by `inner` and then, as a picture, by `outer`.
constexpr uint8_t composed_flips(uint8_t outer, uint8_t inner) {
    // Two pixels of a 3 x 3 tile tell all eight apart.
    const TilePixel a = flipped_pixel(outer, flipped_pixel(inner, 0, 0, 3).x, flipped_pixel(inner, 0, 0, 3).y, 3);
    const TilePixel b = flipped_pixel(outer, flipped_pixel(inner, 1, 0, 3).x, flipped_pixel(inner, 1, 0, 3).y, 3);
    for (uint8_t g = 0; g < 8; ++g) {
        const TilePixel p = flipped_pixel(g, 0, 0, 3), q = flipped_pixel(g, 1, 0, 3);
        if (p.x == a.x && p.y == a.y && q.x == b.x && q.y == b.y) return g;
    }
    return 0;
}
