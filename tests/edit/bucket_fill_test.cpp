/*
 * Checks bucket_fill and bucket_fill_each against reference_fill, a plain breadth-first fill over
 * the four neighbours of equal index on one layer. The fixture's check loads a map, fills,
 * compares with the reference through same_map, and then requires exactly one history step. It
 * also requires that undo_edit and redo_edit move between the two maps. The other tests cover
 * fills that change nothing and a whole-layer fill that stays small in the history. They also
 * cover an index drawn per cell from a generator, and flips laid on the whole region.
 */
#include <gtest/gtest.h>

#include <functional>
#include <queue>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "edit/bucket_fill.h"
#include "edit/history.h"
#include "edit/map_edit.h"
#include "tests/support/same_map.h"

namespace {

constexpr int kLayer = 1;  // the second of two layers, so the layer's offset counts
// Neither 0 nor 1, the only indices drawn lays down, so every fill from a real cell changes
// something.
constexpr int16_t kNew = 9;

// A map of '#' (index 1) and '.' (index 0) on layer 1, flags in a pattern of their own;
// layer 0 holds the same indices, to show it is left alone.
TileMap drawn(const std::vector<std::string>& rows) {
    // One layer per row character pair: width from the first row, height from the row count. Both
    // layers get the same indices and flags.
    TileMap m;
    m.set_size(2, int(rows[0].size()), int(rows.size()));
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x)
            for (int k = 0; k < 2; ++k) {
                Tile& t = m.cell(k, x, y);
                t.index = rows[size_t(y)][size_t(x)] == '#' ? 1 : 0;
                // Flag patterns unrelated to the walls, so a fill that touched flags would show in
                // the comparison.
                t.flags[0] = (x + y) % 3 == 0;
                t.flags[1] = x % 2 == 0;
            }
    return m;
}

// A breadth-first fill with a queue: plain and slow.
TileMap reference_fill(TileMap m, int layer, int x, int y, int16_t index) {
    const int16_t from = m.cell(layer, x, y).index;
    // Filling with the index already there is a no-op, which also keeps the loop from running
    // forever.
    if (from == index) return m;
    std::queue<std::pair<int, int>> q;
    q.push({x, y});
    // A cell is given the new index when it is queued, so it no longer matches `from` and is never
    // queued twice.
    m.cell(layer, x, y).index = index;
    while (!q.empty()) {
        auto [cx, cy] = q.front();
        q.pop();
        // Only the four side neighbours: in the checkerboard case the start cell touches no cell
        // of its own index and is filled alone.
        const int dx[] = {1, -1, 0, 0}, dy[] = {0, 0, 1, -1};
        for (int d = 0; d < 4; ++d) {
            const int nx = cx + dx[d], ny = cy + dy[d];
            if (!m.contains(layer, nx, ny) || m.cell(layer, nx, ny).index != from) continue;
            m.cell(layer, nx, ny).index = index;
            q.push({nx, ny});
        }
    }
    return m;
}

// Each cell is a wall with probability `full`; the same seed always gives the same map.
TileMap random_map(unsigned seed, int w, int h, double full) {
    std::mt19937 rng(seed);
    std::bernoulli_distribution wall(full);
    std::vector<std::string> rows(size_t(h), std::string(size_t(w), '.'));
    for (auto& r : rows)
        for (char& c : r) c = wall(rng) ? '#' : '.';
    return drawn(rows);
}

class BucketFill : public ::testing::Test {
protected:
    Document d;
    void TearDown() override { d.map = TileMap(); }

    // Fills at (x, y), compares with the reference, then undoes and redoes.
    void check(const TileMap& start, int x, int y, const std::string& name) {
        SCOPED_TRACE(name);
        // A fresh history, so the size check below sees only this fill.
        d.history = History();
        d.map = start;
        const TileMap want = reference_fill(start, kLayer, x, y, kNew);
        bucket_fill(d, kLayer, x, y, kNew);
        EXPECT_TRUE(same_map(d.map, want));
        EXPECT_EQ(d.history.size(), 1u);
        ASSERT_TRUE(undo_edit(d));
        EXPECT_TRUE(same_map(d.map, start));
        ASSERT_TRUE(redo_edit(d));
        EXPECT_TRUE(same_map(d.map, want));
    }
};

}  // namespace

// The ring cases start inside, outside and on the walls. The spiral and the snake need long
// winding paths, and the checkerboard links cells only by corners.
TEST_F(BucketFill, MatchesAPlainFillOnEveryShape) {
    const struct {
        const char* name;
        std::vector<std::string> rows;
        int x, y;
    } cases[] = {
        {"inside a ring", {".....", ".###.", ".#.#.", ".###.", "....."}, 2, 2},
        {"around a ring", {".....", ".###.", ".#.#.", ".###.", "....."}, 0, 0},
        {"the ring itself", {".....", ".###.", ".#.#.", ".###.", "....."}, 1, 1},
        {"a spiral", {"#######", "......#", "#####.#", "#...#.#", "#.###.#", "#.....#", "#######"}, 0, 1},
        {"a checkerboard cell", {"#.#.", ".#.#", "#.#.", ".#.#"}, 1, 2},
        {"one cell", {"#"}, 0, 0},
        {"the whole map", {"....", "....", "...."}, 3, 2},
        {"touching every edge", {"#.##", "....", "#.##", "##.#", "#..#"}, 1, 0},
        {"a snake across rows", {"....#", "###.#", "....#", ".####", "....."}, 0, 0},
    };
    for (const auto& c : cases) check(drawn(c.rows), c.x, c.y, c.name);
}

TEST_F(BucketFill, MatchesAPlainFillOnRandomMaps) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        // Widths run 3 to 19, heights 2 to 14, wall chance 0.2 to 0.6. For example, seed 1 gives a
        // 4x3 map at 0.3, filled from (7 % 4, 3 % 3) = (3, 0).
        const TileMap m = random_map(seed, 3 + int(seed % 17), 2 + int(seed % 13), 0.2 + (seed % 5) * 0.1);
        check(m, int(seed * 7) % m.width, int(seed * 3) % m.height, "seed " + std::to_string(seed));
    }
}

TEST_F(BucketFill, RecordsNothingWhenNothingChanges) {
    d.map = drawn({"..", ".."});
    const TileMap start = d.map;
    // Each call here must be refused without a record: the index already present, x at the width
    // of 2, y below 0, and layer 2 of a two-layer map.
    bucket_fill(d, kLayer, 0, 0, 0);  // the tile already there
    bucket_fill(d, kLayer, 2, 0, kNew);  // outside
    bucket_fill(d, kLayer, 0, -1, kNew);
    bucket_fill(d, 2, 0, 0, kNew);  // no such layer
    EXPECT_EQ(d.history.size(), 0u);
    EXPECT_TRUE(same_map(d.map, start));
}

// A whole 4096x4096 layer is kept as one run: a few bytes of history, not one record a cell.
TEST_F(BucketFill, AWholeLayerFillIsSmallInTheHistory) {
    // A new layer's cells hold -1, as the undo checks below rely on; filling from any cell covers
    // all 16,777,216 of them.
    d.map.set_size(1, 4096, 4096);
    bucket_fill(d, 0, 17, 4000, kNew);
    EXPECT_EQ(d.map.cell(0, 4095, 4095).index, kNew);
    // Under 1024 bytes for millions of changed cells, so the step must describe the region, not
    // list the cells.
    EXPECT_LT(d.history.bytes(), size_t(1024));
    ASSERT_TRUE(undo_edit(d));
    EXPECT_EQ(d.map.cell(0, 0, 0).index, -1);
    EXPECT_EQ(d.map.cell(0, 4095, 4095).index, -1);
}

TEST_F(BucketFill, EachCellMayTakeItsOwnIndex) {
    d.map = random_map(7, 30, 20, 0.3);
    const TileMap start = d.map;
    const TileMap want = reference_fill(start, kLayer, 4, 4, kNew);  // the region, marked
    std::mt19937 rng(3);
    // The generator gives 20, 21 or 22 per call.
    bucket_fill_each(d, kLayer, 4, 4, [&] { return int16_t(20 + rng() % 3); });
    std::set<int16_t> seen;
    for (size_t e = 0; e < want.tiles.size(); ++e) {
        // The reference run with kNew marks the region, since random_map's indices are only 0 and
        // 1.
        const bool in_region = want.tiles[e].index == kNew && start.tiles[e].index != kNew;
        if (in_region) seen.insert(d.map.tiles[e].index);
        else EXPECT_EQ(d.map.tiles[e], start.tiles[e]);
        EXPECT_EQ(d.map.tiles[e].flags[0], start.tiles[e].flags[0]);
    }
    // All three values appear, so the generator is asked per cell rather than once per fill.
    EXPECT_EQ(seen, (std::set<int16_t>{20, 21, 22}));
    EXPECT_EQ(d.history.size(), 1u);
    ASSERT_TRUE(undo_edit(d));
    EXPECT_TRUE(same_map(d.map, start));
}

// With flips: a region that holds them all already is still kept as runs; one that does not,
// or that holds the index already but other flips, becomes a step of cells, undone whole.
TEST_F(BucketFill, FlipsGivenAreLaidOnTheWholeRegion) {
    const struct {
        const char* name;
        uint8_t region_flips, flips;
        int16_t index;
        bool runs;
    } cases[] = {
        {"flips there already", 3, 3, kNew, true},
        {"other flips", 0, 5, kNew, false},
        {"the index there, other flips", 0, 5, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A whole new Document per case, since check is not used here and the history must start
        // empty.
        d = Document();
        d.map = drawn({"..#.", ".##.", "...#"});
        for (Tile& t : d.map.tiles)
            if (t.index == 0) t.flips = c.region_flips;
        const TileMap start = d.map;
        // -2 is an index drawn never lays, so it marks exactly the region reachable from (0, 0).
        const TileMap region = reference_fill(start, kLayer, 0, 0, -2);  // the region, marked
        TileMap want = start;
        for (size_t e = 0; e < want.tiles.size(); ++e)
            if (region.tiles[e].index == -2) want.tiles[e].index = c.index, want.tiles[e].flips = c.flips;
        // In the third case the index is 0, the region's own, so only the flips change; the fill
        // must still happen and not be taken as a no-op.
        bucket_fill(d, kLayer, 0, 0, c.index, c.flips);
        EXPECT_TRUE(same_map(d.map, want));
        ASSERT_EQ(d.history.size(), 1u);
        // The step keeps runs exactly in the case where the flips were already the region's.
        EXPECT_EQ(!d.history.undo_step()->runs.empty(), c.runs);
        ASSERT_TRUE(undo_edit(d));
        EXPECT_TRUE(same_map(d.map, start));
    }
}
