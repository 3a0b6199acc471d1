// The seeded generator every tile draws from, and the noise textures built on it. All
// variation comes from here, so each run makes the same bytes.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "tools/make_datafile/sheet_geometry.h"

namespace make_datafile {

class Rng {
public:
    explicit Rng(uint32_t seed) : s_(seed * 0x9E3779B1u + 0x7F4A7C15u) {
        if (s_ == 0) s_ = 1;
        for (int i = 0; i < 4; ++i) next();
    }
    uint32_t next() {  // xorshift32
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return s_;
    }
    int range(int lo, int hi) { return lo + static_cast<int>(next() % static_cast<uint32_t>(hi - lo + 1)); }
    bool chance(int percent) { return static_cast<int>(next() % 100) < percent; }
    float unit() { return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f); }

private:
    uint32_t s_;
};

// Smooth value noise over one tile, wrapping at the edges so textures tile seamlessly.
struct Noise {
    std::array<float, kTile * kTile> v{};
    float at(int x, int y) const { return v[((y & 15) << 4) | (x & 15)]; }
};

Noise smooth_noise(Rng& rng, int cells);

// Jittered cell points for stone / crust patterns, with wrap-around distances.
struct Cells {
    std::vector<float> x, y;
    std::vector<int> shade;
};

Cells jittered_cells(Rng& rng, int grid, float jitter);

// Nearest and second-nearest cell (squared distances) for a pixel centre.
struct CellHit {
    int nearest;
    float d1, d2;
    float dx, dy;  // offset from the nearest cell centre
};

CellHit nearest_cell(const Cells& c, float px, float py);

}  // namespace make_datafile
