// LDtk's random number of a grid cell (deepnight's randSeedCoords) as LDtk's JavaScript works
// it out: the rules' chances, tile alternatives and random offsets all come from it.
#pragma once

#include <cstdint>

// 0..max-1 for max > 0. The sum is exact (JavaScript adds in doubles), the multiply is a
// double's, rounded to 53 bits, and only then cut to 32 bits: a wrapping 32-bit multiply
// gives other numbers.
inline int32_t coord_random(int64_t seed, int64_t x, int64_t y, int32_t max) {
    const int32_t h = int32_t(uint32_t(uint64_t(seed + x * 374761393 + y * 668265263)));
    const int32_t a = h ^ (h >> 13);  // never negative
    const int32_t q = int32_t(uint32_t(uint64_t(int64_t(double(a) * 1274126177.0))));
    return (q ^ (q >> 16)) % max;
}
