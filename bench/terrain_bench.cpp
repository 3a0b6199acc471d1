// One terrain stroke (64 corners along a zigzag, then its undo) on a 64x64 map and on a
// 4096x4096 one: the brush touches only the cells around each corner, so the two should cost
// the same.
#include <benchmark/benchmark.h>

#include "bench/ratio_table.h"
#include "edit/document.h"
#include "edit/map_edit.h"

namespace {

constexpr int kStrokeCorners = 64;

// Two terrains with all 16 corner combinations, three tiles for each plain one.
TerrainSet two_terrains() {
    TerrainSet s;
    s.name = "bench";
    s.terrains = {{"a", "#00ff00", -1, 1}, {"b", "#0000ff", -1, 1}};
    for (int bits = 0; bits < 16; ++bits) {
        Corners c;
        for (int k = 0; k < kCorners; ++k) c[std::size_t(k)] = uint8_t((bits >> k & 1) + 1);
        s.tiles.push_back({100 + bits, c, 1});
    }
    for (int v = 0; v < 2; ++v) {
        s.tiles.push_back({200 + v, {1, 1, 1, 1}, 1});
        s.tiles.push_back({210 + v, {2, 2, 2, 2}, 1});
    }
    return s;
}

void BM_TerrainStroke(benchmark::State& st) {
    const int side = int(st.range(0));
    Document d;
    d.map.set_size(1, side, side);
    const TerrainTable table({two_terrains()}, d.map.tile_size);
    TerrainRng rng(1);
    for (auto _ : st) {
        for (int i = 0; i < kStrokeCorners; ++i)
            paint_terrain(d, 0, table, 0, uint8_t(1 + i % 2), 8 + i % 48, 8 + (i * 7) % 48, rng);
        end_stroke(d);
        undo_edit(d);
    }
}

BENCHMARK(BM_TerrainStroke)->Arg(64)->Arg(4096)->ArgName("side")->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return run_with_ratios(argc, argv, {{"BM_TerrainStroke/side:4096", "BM_TerrainStroke/side:64", 1.2}});
}
