// What a grid's or auto-layer's rules laid, kept by chunks of anchor cells so that a change of
// the grid lays again only the chunks it reaches, and a view draws only the chunks it can show.
// A chunk keeps its tiles in LDtk's order (rules in reverse evaluation order, then anchor cell,
// then mirror, then stamp tile) as far as they are its own; the whole list is their merge.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "map/auto_rules.h"

constexpr int32_t kRuleChunkSide = 16;  // cells a side

struct RuleChunk {
    std::vector<AutoTile> tiles;
    // Where each rule's tiles begin, by its place in the drawing order (rising): only the
    // rules that laid anything here.
    std::vector<std::pair<uint32_t, uint32_t>> ranks;
};

struct RuleChunks {
    int32_t width = 0, height = 0;  // the grid's, in cells; 0: nothing kept
    int32_t tile_size = 16;
    uint32_t rule_count = 0;        // the rules that ran, for a rerun to tell it was laid by them
    int32_t reach = 0;  // pixels: the farthest any chunk's tiles lie past its cells (a bound)
    std::vector<RuleChunk> chunks;  // row by row of chunks

    bool empty() const { return chunks.empty(); }
    int32_t across() const { return (width + kRuleChunkSide - 1) / kRuleChunkSide; }
    int32_t down() const { return (height + kRuleChunkSide - 1) / kRuleChunkSide; }
    size_t tile_count() const;
    size_t bytes() const;  // the memory held
};

// Tiles and their order only: two keepings of the same tiles are equal.
bool operator==(const RuleChunks& a, const RuleChunks& b);
inline bool operator!=(const RuleChunks& a, const RuleChunks& b) { return !(a == b); }

// The tiles anchored in chunks [cx1, cx2] x [cy1, cy2] (clipped to the grid), in LDtk's order.
void visit_rule_chunks(const RuleChunks& k, int32_t cx1, int32_t cy1, int32_t cx2, int32_t cy2,
                       const std::function<void(const AutoTile&)>& visit);
// The whole list, in LDtk's order.
std::vector<AutoTile> flat_rule_tiles(const RuleChunks& k);
