// Loading and saving a 1000x1000x4 and a 4096x4096x1 map of seeded random tiles and flags,
// against the bare parser and writer of the same file in the same run; and the 1000x1000x4 map
// with flips on every cell (its layers section), against the same map without; and the
// 4096x4096x1 map with an integer grid of random values and an auto-layer that laid a tile in
// every fourth cell, against the same map without them. Run from a
// folder with room for two files of up to 140 MB.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>

#include "bench/bare_map_io.h"
#include "bench/ratio_table.h"
#include "map/map_file.h"
#include "map/tile_map.h"
#include "map/tile_sheet.h"

namespace {

// A grid of values 0..9 and an auto-layer reading it, with a tile laid in every fourth cell.
void add_rule_layers(TileMap& map, std::mt19937& rng) {
    Layer grid;
    grid.kind = LayerKind::IntGrid;
    grid.name = "ground";
    grid.values.resize(size_t(map.width) * size_t(map.height));
    for (uint16_t& v : grid.values) v = uint16_t(rng() % 10);
    Layer laid;
    laid.kind = LayerKind::Auto;
    laid.name = "shade";
    laid.source = "ground";
    for (int32_t c = 0; c < map.width * map.height; c += 4)
        laid.output.push_back({c % map.width * 16, c / map.width * 16, int32_t(rng() % 480), 0, 1, 7, c});
    map.stack.push_back(std::move(grid));
    map.stack.push_back(std::move(laid));
}

TileMap random_map(const benchmark::State& st, bool flipped, bool grid = false) {
    TileMap map;
    map.set_size(int(st.range(2)), int(st.range(0)), int(st.range(1)));
    std::mt19937 rng(12);
    for (Tile& t : map.tiles) {
        const uint32_t r = rng();
        t.index = int16_t(int(r % (tiles_in_sheet(16) + 1)) - 1);  // -1 empty, or on the sheet
        t.flags[0] = (r >> 16) % 4 == 0;
        t.flags[1] = (r >> 20) % 8 == 0;
        if (flipped) t.flips = uint8_t(1 + (r >> 24) % 7);
    }
    if (grid) add_rule_layers(map, rng);
    return map;
}

std::string file_for(const benchmark::State& st) {
    return "bench-map-" + std::to_string(st.range(0)) + "x" + std::to_string(st.range(1)) + ".map";
}

template <class Read>
void load(benchmark::State& st, Read read, bool flipped = false, bool grid = false) {
    const std::string path = file_for(st);
    std::string error;
    if (!write_map(random_map(st, flipped, grid), path, error)) return st.SkipWithError(error.c_str());
    for (auto _ : st) {
        TileMap map;
        if (!read(path, map)) st.SkipWithError("cannot read");
        benchmark::DoNotOptimize(map.tiles.data());
    }
    std::remove(path.c_str());
}

template <class Write>
void save(benchmark::State& st, Write write, bool flipped = false, bool grid = false) {
    const std::string path = file_for(st);
    const TileMap map = random_map(st, flipped, grid);
    for (auto _ : st)
        if (!write(map, path)) st.SkipWithError("cannot write");
    std::remove(path.c_str());
}

bool read_map_file(const std::string& path, TileMap& map) {
    std::string error;
    return read_map(path, map, error);
}
bool write_map_file(const TileMap& map, const std::string& path) {
    std::string error;
    return write_map(map, path, error);
}

void BM_Load(benchmark::State& st) { load(st, read_map_file); }
void BM_LoadFlipped(benchmark::State& st) { load(st, read_map_file, true); }
void BM_BareParse(benchmark::State& st) { load(st, bare_read_map); }
void BM_LoadGrid(benchmark::State& st) { load(st, read_map_file, false, true); }

void BM_Save(benchmark::State& st) { save(st, write_map_file); }
void BM_SaveFlipped(benchmark::State& st) { save(st, write_map_file, true); }
void BM_BareWrite(benchmark::State& st) { save(st, bare_write_map); }
void BM_SaveGrid(benchmark::State& st) { save(st, write_map_file, false, true); }

void maps(benchmark::internal::Benchmark* b) {
    b->Args({1000, 1000, 4})->Args({4096, 4096, 1})->ArgNames({"w", "h", "layers"})->Unit(benchmark::kMillisecond)->MinTime(2);
}
void grid_map(benchmark::internal::Benchmark* b) {
    b->Args({4096, 4096, 1})->ArgNames({"w", "h", "layers"})->Unit(benchmark::kMillisecond)->MinTime(2);
}
void flipped_map(benchmark::internal::Benchmark* b) {
    b->Args({1000, 1000, 4})->ArgNames({"w", "h", "layers"})->Unit(benchmark::kMillisecond)->MinTime(2);
}

}  // namespace

BENCHMARK(BM_Load)->Apply(maps);
BENCHMARK(BM_BareParse)->Apply(maps);
BENCHMARK(BM_LoadFlipped)->Apply(flipped_map);
BENCHMARK(BM_Save)->Apply(maps);
BENCHMARK(BM_SaveFlipped)->Apply(flipped_map);
BENCHMARK(BM_BareWrite)->Apply(maps);
BENCHMARK(BM_LoadGrid)->Apply(grid_map);
BENCHMARK(BM_SaveGrid)->Apply(grid_map);

int main(int argc, char** argv) {
    std::vector<Ratio> ratios;
    for (const char* size : {"w:1000/h:1000/layers:4", "w:4096/h:4096/layers:1"}) {
        ratios.push_back({std::string("BM_Load/") + size, std::string("BM_BareParse/") + size, 1.2});
        ratios.push_back({std::string("BM_Save/") + size, std::string("BM_BareWrite/") + size, 1.2});
    }
    const std::string flipped = "w:1000/h:1000/layers:4";
    ratios.push_back({"BM_LoadFlipped/" + flipped, "BM_Load/" + flipped, 1.3});
    ratios.push_back({"BM_SaveFlipped/" + flipped, "BM_Save/" + flipped, 1.3});
    // The file is 2.3 times as big: the values add 32 MB to the cells' 112, the laid tiles 120.
    const std::string big = "w:4096/h:4096/layers:1";
    ratios.push_back({"BM_LoadGrid/" + big, "BM_Load/" + big, 3.5});
    ratios.push_back({"BM_SaveGrid/" + big, "BM_Save/" + big, 3.5});
    return run_with_ratios(argc, argv, ratios);
}
