// The random brush: a set of tiles chosen in the tile picker, from which Draw, the bucket and
// the rectangle fill take one at random for every cell.
#pragma once

#include <cstdint>
#include <random>
#include <unordered_set>
#include <vector>

constexpr uint32_t kRandomBrushSeed = 1;  // the same draws on every run

struct RandomBrush {
    std::vector<int16_t> tiles;  // the set; random with two or more
    std::mt19937 rng{kRandomBrushSeed};
    std::unordered_set<uint32_t> stroke_cells;  // elements painted in the stroke under way

    bool active() const { return tiles.size() >= 2; }
    int16_t next() { return tiles[std::uniform_int_distribution<size_t>(0, tiles.size() - 1)(rng)]; }
    // True the first time `element` is asked in this stroke.
    bool first_in_stroke(uint32_t element) { return stroke_cells.insert(element).second; }
    void end_stroke() { stroke_cells.clear(); }
};
