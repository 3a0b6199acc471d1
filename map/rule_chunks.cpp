/*
 * Counts, sizes and compares chunked rule output, and walks it in drawing order. visit_rule_chunks
 * merges the chunks of a clipped rectangle rank by rank. For each row of chunks it gathers each
 * chunk's slice for that rank, then emits it cell row by cell row, left chunk before right, so
 * neighbouring chunks' tiles interleave as one flat list.
 */
#include "map/rule_chunks.h"

#include <algorithm>

size_t RuleChunks::tile_count() const {
    size_t n = 0;
    for (const RuleChunk& c : chunks) n += c.tiles.size();
    return n;
}

size_t RuleChunks::bytes() const {
    size_t n = chunks.capacity() * sizeof(RuleChunk);
    for (const RuleChunk& c : chunks)
        n += c.tiles.capacity() * sizeof(AutoTile) + c.ranks.capacity() * sizeof(c.ranks[0]);
    return n;
}

bool operator==(const RuleChunks& a, const RuleChunks& b) {
    if (a.width != b.width || a.height != b.height || a.chunks.size() != b.chunks.size()) return false;
    for (size_t i = 0; i < a.chunks.size(); ++i)
        if (a.chunks[i].tiles != b.chunks[i].tiles || a.chunks[i].ranks != b.chunks[i].ranks) return false;
    return true;
}

void visit_rule_chunks(const RuleChunks& k, int32_t cx1, int32_t cy1, int32_t cx2, int32_t cy2,
                       const std::function<void(const AutoTile&)>& visit) {
    cx1 = std::max(cx1, 0), cy1 = std::max(cy1, 0);
    cx2 = std::min(cx2, k.across() - 1), cy2 = std::min(cy2, k.down() - 1);
    if (cx1 > cx2 || cy1 > cy2 || k.empty()) return;
    const size_t n = size_t(cx2 - cx1 + 1);
    // ranks ends one past the highest rank laid in range; a chunk's ranks rise, so its last entry
    // is its highest.
    uint32_t ranks = 0;
    for (int32_t cy = cy1; cy <= cy2; ++cy)
        for (int32_t cx = cx1; cx <= cx2; ++cx) {
            const RuleChunk& c = k.chunks[size_t(cy) * size_t(k.across()) + size_t(cx)];
            if (!c.ranks.empty()) ranks = std::max(ranks, c.ranks.back().first + 1);
        }
    // Rule by rule, then row by row of cells across the chunks: neighbours' tiles interleave.
    std::vector<size_t> next_rank((size_t(cy2 - cy1 + 1)) * n, 0);
    std::vector<std::pair<const RuleChunk*, std::pair<uint32_t, uint32_t>>> band;  // a chunk's range of the rule
    for (uint32_t r = 0; r < ranks; ++r)
        for (int32_t cy = cy1; cy <= cy2; ++cy) {
            band.clear();
            for (int32_t cx = cx1; cx <= cx2; ++cx) {
                const RuleChunk& c = k.chunks[size_t(cy) * size_t(k.across()) + size_t(cx)];
                size_t& at = next_rank[size_t(cy - cy1) * n + size_t(cx - cx1)];
                // next_rank is each chunk's cursor into its own ranks; a chunk that laid nothing
                // for rule r is passed over.
                if (at >= c.ranks.size() || c.ranks[at].first != r) continue;
                // A rank's tiles run up to the start of the chunk's next rank, or else to its last
                // tile.
                const uint32_t end = at + 1 < c.ranks.size() ? c.ranks[at + 1].second : uint32_t(c.tiles.size());
                band.push_back({&c, {c.ranks[at].second, end}});
                ++at;
            }
            if (band.empty()) continue;
            const int32_t last_row = std::min(k.height, (cy + 1) * kRuleChunkSide);
            for (int32_t row = cy * kRuleChunkSide; row < last_row; ++row) {
                const int32_t row_end = (row + 1) * k.width;
                // Within a rank each chunk's tiles must rise by cell, since a slice is consumed
                // only while its cells lie before row_end.
                for (auto& [c, range] : band)
                    for (; range.first < range.second && c->tiles[range.first].cell < row_end; ++range.first)
                        visit(c->tiles[range.first]);
            }
        }
}

std::vector<AutoTile> flat_rule_tiles(const RuleChunks& k) {
    std::vector<AutoTile> out;
    out.reserve(k.tile_count());
    visit_rule_chunks(k, 0, 0, k.across() - 1, k.down() - 1, [&](const AutoTile& t) { out.push_back(t); });
    return out;
}
