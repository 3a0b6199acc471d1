#include "edit/bucket_fill.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "edit/map_edit.h"

namespace {

// A cell to fill from, found in the row next to a run filled before: its row, the side it came
// from (+1: from the row above), and that run, whose cells in this seed's parent row need no
// second look.
struct Seed {
    int32_t x, y, dir, plo, phi;
};

// Two cells as one 64-bit word, their indices in bits 0..15 and 32..47, where the layout allows:
// the inside of a region is marked two cells a step.
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr bool kPairs = sizeof(Tile) == 4 && offsetof(Tile, index) == 0;
#else
constexpr bool kPairs = false;
#endif
constexpr uint64_t kPairIndices = 0x0000FFFF0000FFFFull;

uint64_t index_pair(int16_t index) {
    const uint64_t v = uint16_t(index);
    return v | v << 32;
}

uint64_t load_pair(const Tile* t) {
    uint64_t v;
    std::memcpy(&v, t, sizeof v);
    return v;
}

// Pushes one seed for each run of cells holding `from` in `row`, columns lo..hi.
void seed_row(const Tile* row, int y, int lo, int hi, int16_t from, int dir, int plo, int phi,
              std::vector<Seed>& work) {
    bool in_run = false;
    for (int x = lo; x <= hi; ++x) {
        const bool match = row[x].index == from;
        if (match && !in_run) work.push_back({x, y, dir, plo, phi});
        in_run = match;
    }
}

std::vector<ElementRun> joined(std::vector<ElementRun>&& runs) {
    std::sort(runs.begin(), runs.end(), [](const ElementRun& a, const ElementRun& b) { return a.first < b.first; });
    std::vector<ElementRun> out;
    for (const ElementRun& r : runs) {
        if (!out.empty() && out.back().first + out.back().count == r.first)
            out.back().count += r.count;
        else
            out.push_back(r);
    }
    return out;
}

}  // namespace

std::vector<ElementRun> mark_region(TileMap& map, int layer, int x, int y, int16_t mark) {
    if (!map.contains(layer, x, y)) return {};
    const int w = map.width, h = map.height;
    Tile* plane = &map.tiles[size_t(map.cell_index(layer, 0, 0))];
    const int16_t from = plane[size_t(y) * size_t(w) + size_t(x)].index;
    if (from == mark) return {};
    std::vector<ElementRun> runs;
    std::vector<Seed> work{{x, y, 1, 1, 0}};  // no parent run: both rows are looked at
    const uint32_t base = uint32_t(map.cell_index(layer, 0, 0));
    while (!work.empty()) {
        const Seed s = work.back();
        work.pop_back();
        Tile* row = plane + size_t(s.y) * size_t(w);
        if (row[s.x].index != from) continue;  // filled since it was seeded
        int lo = s.x;
        while (lo > 0 && row[lo - 1].index == from) --lo;
        // One pass to the run's right end: each cell marked and the one ahead of it looked at.
        const int ahead = s.y + s.dir, back = s.y - s.dir;
        const Tile* ahead_row = ahead >= 0 && ahead < h ? row + s.dir * w : nullptr;
        const size_t first_seed = work.size();
        bool in_run = false;
        int hi = lo;
        const uint64_t from_pair = index_pair(from), mark_pair = index_pair(mark);
        for (; hi < w && row[hi].index == from; ++hi) {
            // Two cells a step while both match here and, within a run of seeds, ahead.
            while (kPairs && hi + 1 < w && (load_pair(row + hi) & kPairIndices) == from_pair &&
                   (!ahead_row || (in_run && (load_pair(ahead_row + hi) & kPairIndices) == from_pair))) {
                const uint64_t marked = (load_pair(row + hi) & ~kPairIndices) | mark_pair;
                std::memcpy(static_cast<void*>(row + hi), &marked, sizeof marked);
                hi += 2;
            }
            if (hi >= w || row[hi].index != from) break;
            row[hi].index = mark;
            if (!ahead_row) continue;
            const bool match = ahead_row[hi].index == from;
            if (match && !in_run) work.push_back({hi, ahead, s.dir, lo, lo});
            in_run = match;
        }
        --hi;
        for (size_t k = first_seed; k < work.size(); ++k) work[k].phi = hi;  // the run's end, known only now
        runs.push_back({base + uint32_t(s.y) * uint32_t(w) + uint32_t(lo), uint32_t(hi - lo + 1)});
        if (back < 0 || back >= h) continue;
        const Tile* back_row = row - s.dir * w;
        if (s.plo > s.phi) {
            seed_row(back_row, back, lo, hi, from, -s.dir, lo, hi, work);
        } else {  // only where this run reaches past its parent's
            seed_row(back_row, back, lo, std::min(hi, s.plo - 1), from, -s.dir, lo, hi, work);
            seed_row(back_row, back, std::max(lo, s.phi + 1), hi, from, -s.dir, lo, hi, work);
        }
    }
    return joined(std::move(runs));
}

namespace {

bool all_flipped(const TileMap& map, const std::vector<ElementRun>& runs, uint8_t flips) {
    for (const ElementRun& r : runs)
        for (uint32_t e = r.first; e < r.first + r.count; ++e)
            if (map.tiles[e].flips != flips) return false;
    return true;
}

void put_back(TileMap& map, const std::vector<ElementRun>& runs, int16_t index) {
    for (const ElementRun& r : runs)
        for (uint32_t e = r.first; e < r.first + r.count; ++e) map.tiles[e].index = index;
}

// The region's cells, found and put back, painted one by one as one step.
void paint_region(Document& d, int layer, const std::vector<ElementRun>& runs,
                  const std::function<int16_t()>& next, std::optional<uint8_t> flips) {
    TileMap& map = d.map;
    d.history.commit(map);
    const int w = map.width;
    const uint32_t base = uint32_t(map.cell_index(layer, 0, 0));
    for (const ElementRun& r : runs)
        for (uint32_t e = r.first; e < r.first + r.count; ++e) {
            const uint32_t at = e - base;
            paint_cell(d, layer, int(at % uint32_t(w)), int(at / uint32_t(w)), next(), flips);
        }
    d.history.commit(map);
}

}  // namespace

void bucket_fill(Document& d, int layer, int x, int y, int16_t index, std::optional<uint8_t> flips) {
    TileMap& map = d.map;
    if (!map.contains(layer, x, y)) return;
    const int16_t before = map.cell(layer, x, y).index;
    if (before == index && !flips) return;
    // Marked with `index` where it differs, so that a fill whose flips are all there already ends here.
    const int16_t mark = before == index ? int16_t(before ^ 1) : index;
    d.history.commit(map);
    std::vector<ElementRun> runs = mark_region(map, layer, x, y, mark);
    if (!flips || all_flipped(map, runs, *flips)) {
        if (mark == index)
            d.history.push_runs(map, std::move(runs), before);
        else
            put_back(map, runs, before);
        return;
    }
    put_back(map, runs, before);
    paint_region(d, layer, runs, [index] { return index; }, flips);
}

void bucket_fill_each(Document& d, int layer, int x, int y, const std::function<int16_t()>& next,
                      std::optional<uint8_t> flips) {
    TileMap& map = d.map;
    if (!map.contains(layer, x, y)) return;
    const int16_t before = map.cell(layer, x, y).index;
    const int16_t mark = int16_t(before ^ 1);  // any other index: the region is found, then put back
    const std::vector<ElementRun> runs = mark_region(map, layer, x, y, mark);
    put_back(map, runs, before);
    paint_region(d, layer, runs, next, flips);
}
