/*
 * Indexes the sets of one tile size: a record per sheet tile of its set and corners, and per set a
 * map from packed corners to candidate tiles with running weights. The brush asks set_of and
 * match, and TerrainRng::pick chooses among a match's tiles.
 */
#include "map/terrain_table.h"

#include <algorithm>

#include "map/tile_sheet.h"

namespace {

// Each corner gets one byte, with the top-left corner in the high byte, so distinct Corners give
// distinct keys.
uint32_t key(const Corners& c) { return uint32_t(c[0]) << 24 | uint32_t(c[1]) << 16 | uint32_t(c[2]) << 8 | c[3]; }

}  // namespace

TerrainTable::TerrainTable(const TerrainSets& all, int tile_size) {
    // An unusable size leaves the table empty, so set_of answers -1 and match answers nullptr for
    // every input.
    if (tile_size < 1 || tile_size > kSheetWidth) return;
    members_.resize(std::size_t(tiles_in_sheet(tile_size)));
    for (const TerrainSet& set : all) {
        if (set.tile_size != tile_size) continue;
        const int16_t index = int16_t(sets_.size());
        sets_.push_back(set);
        auto& by = by_corners_.emplace_back();
        for (const TerrainTile& t : set.tiles) {
            // A tile that is off the sheet, or that an earlier set already claimed, is skipped, so
            // the first set keeps it.
            if (!tile_on_sheet(t.tile, tile_size) || members_[std::size_t(t.tile)].set != -1) continue;
            members_[std::size_t(t.tile)] = {index, t.corners};
            TerrainCandidates& c = by[key(t.corners)];
            const double before = c.weights.empty() ? 0 : c.weights.back();
            c.tiles.push_back(int16_t(t.tile));
            // Probabilities of 1, 0 and 3 give weights of 1, 1 and 4.
            c.weights.push_back(before + t.probability);
        }
    }
}

int TerrainTable::set_of(int tile, Corners& corners) const {
    if (tile < 0 || std::size_t(tile) >= members_.size()) return -1;
    const Member& m = members_[std::size_t(tile)];
    corners = m.corners;
    return m.set;
}

const TerrainCandidates* TerrainTable::match(int set, const Corners& corners) const {
    if (set < 0 || std::size_t(set) >= by_corners_.size()) return nullptr;
    const auto& by = by_corners_[std::size_t(set)];
    const auto it = by.find(key(corners));
    return it == by.end() ? nullptr : &it->second;
}

uint64_t TerrainRng::next() {
    uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

int16_t TerrainRng::pick(const TerrainCandidates& c) {
    const double total = c.weights.back();
    // weights.back() needs at least one tile, and every entry that match returns has one.
    if (c.tiles.size() == 1 || !(total > 0)) return c.tiles.front();
    const double r = double(next() >> 11) / double(uint64_t(1) << 53) * total;
    // upper_bound finds the first total above r. With weights 1, 1, 4, any r in [0,1) picks tile 0
    // and any r in [1,4) picks tile 2, so a tile of probability 0 is never chosen. The min keeps
    // the index in range if r rounds up to the total.
    const auto it = std::upper_bound(c.weights.begin(), c.weights.end(), r);
    return c.tiles[std::size_t(std::min<std::ptrdiff_t>(it - c.weights.begin(), c.tiles.size() - 1))];
}
