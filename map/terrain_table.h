// The terrain sets of one tile size, indexed for the brush: which set and corners a tile has,
// and which tiles have given corners, each a table look-up.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "map/terrain_set.h"

struct TerrainCandidates {
    std::vector<int16_t> tiles;
    std::vector<double> weights;  // running totals of the tiles' probabilities
};

class TerrainTable {
public:
    TerrainTable() = default;
    // The sets of `all` whose tile size is `tile_size`, in order.
    TerrainTable(const TerrainSets& all, int tile_size);

    const std::vector<TerrainSet>& sets() const { return sets_; }
    // The set holding `tile` and its corners; -1 when the tile is in none.
    int set_of(int tile, Corners& corners) const;
    // The tiles of set `set` with these corners; nullptr when there is none.
    const TerrainCandidates* match(int set, const Corners& corners) const;

private:
    struct Member {
        int16_t set = -1;
        Corners corners{};
    };
    std::vector<TerrainSet> sets_;
    std::vector<Member> members_;  // by sheet index
    std::vector<std::unordered_map<uint32_t, TerrainCandidates>> by_corners_;  // a map per set
};

// A small reproducible generator for the choice among matching tiles (splitmix64).
class TerrainRng {
public:
    explicit TerrainRng(uint64_t seed = 0) : state_(seed) {}
    uint64_t next();
    // One of the candidates, by their probabilities; the first when all are 0.
    int16_t pick(const TerrainCandidates& c);

private:
    uint64_t state_;
};
