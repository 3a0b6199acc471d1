// LDtk's "Advanced" sample rules (43 rules over a 37x38 grid, tiled out: the largest rule set
// of the samples): a whole run over a 64x64 grid, and the rerun after painting 3x3 cells of a
// 1024x1024 one, which should cost about the same: a paint runs only the cells it reaches.
// The editor's live form, kept by chunks: a stroke of a few cells through the document with
// its re-lay on a 4096x4096 grid against the same on 64x64; a whole lay of a 1000x1000 grid
// against our load of a 1000x1000x4 map; and the heap it takes at its peak against the grid
// and the laid tiles as one list (counted by the operator new below).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <random>
#include <sstream>

#include "bench/ratio_table.h"
#include "edit/layer_edit.h"
#include "edit/map_edit.h"
#include "edit/rule_refresh.h"
#include "formats/ldtk/ldtk_rules.h"
#include "map/auto_layer_run.h"
#include "map/map_file.h"
#include "map/tile_sheet.h"

// The heap in use and its peak, in usable bytes.
static std::atomic<int64_t> heap_now{0}, heap_peak{0};

void* operator new(size_t n) {
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    const int64_t now = heap_now += int64_t(malloc_usable_size(p));
    for (int64_t peak = heap_peak; now > peak && !heap_peak.compare_exchange_weak(peak, now);) {
    }
    return p;
}
void operator delete(void* p) noexcept {
    if (!p) return;
    heap_now -= int64_t(malloc_usable_size(p));
    std::free(p);
}
void operator delete(void* p, size_t) noexcept { operator delete(p); }

namespace {

struct Sample {
    RuleLayer rules;
    std::vector<uint16_t> level;
    int32_t width = 0, height = 0;

    Sample() {
        std::ifstream in(std::string(TILEMAP_FIXTURES) + "/ldtk/AutoLayers_5_Advanced.ldtk");
        std::stringstream s;
        s << in.rdbuf();
        RuleLayers layers;
        std::string error;
        if (!read_ldtk_rules(s.str(), layers, error)) throw std::runtime_error(error);
        const nlohmann::json doc = nlohmann::json::parse(s.str());
        for (const auto& li : doc["levels"][0]["layerInstances"])
            if (li["__type"] == "IntGrid") {
                level = li["intGridCsv"].get<std::vector<uint16_t>>();
                width = li["__cWid"], height = li["__cHei"];
                for (const RuleLayer& l : layers)
                    if (l.name == li["__identifier"]) rules = l;
            }
    }
    std::vector<uint16_t> grid(int32_t side) const {
        std::vector<uint16_t> v(size_t(side) * size_t(side));
        for (int32_t y = 0; y < side; ++y)
            for (int32_t x = 0; x < side; ++x) v[size_t(y) * size_t(side) + size_t(x)] = level[size_t((y % height) * width + x % width)];
        return v;
    }
};

const Sample& sample() {
    static const Sample s;
    return s;
}

const std::vector<int32_t> kNoGroups;
const std::vector<bool> kOpaque(4096, true);

// A document whose one grid, of the sample tiled out, the rules lay.
struct GridDocument {
    Document d;
    explicit GridDocument(int32_t side) {
        d.map.set_size(1, side, side);
        d.map.tile_size = sample().rules.tile_size;
        take_rules(d, {sample().rules}, {kOpaque});
        if (const std::string why = add_grid_layer(d, d.map.stack.size(), sample().rules.name); !why.empty())
            throw std::runtime_error(why);
        d.map.stack.back().values = sample().grid(side);
        refresh_all_rules(d);
        d.history.set_limit(size_t(1) << 20);
    }
};

// Five cells of a row painted over two frames' writes, one step.
void BM_Stroke(benchmark::State& st) {
    const int32_t side = int32_t(st.range(0));
    GridDocument g(side);
    const size_t place = g.d.map.stack.size() - 1;
    uint16_t v = 0;
    for (auto _ : st) {
        v = uint16_t(v == 1 ? 0 : 1);
        for (int x = side / 2 - 2; x <= side / 2 + 2; ++x) paint_value(g.d, place, x, side / 2, v);
        end_stroke(g.d);
    }
    benchmark::DoNotOptimize(g.d.map.stack[place].chunks.chunks.data());
}

void BM_WholeLay(benchmark::State& st) {
    const int32_t side = int32_t(st.range(0));
    const std::vector<uint16_t> values = sample().grid(side);
    for (auto _ : st)
        benchmark::DoNotOptimize(run_auto_rule_chunks({sample().rules, values, side, side, 1234, kNoGroups, kOpaque}));
}

// As map_file_bench's BM_Load: seeded random tiles and flags.
void BM_LoadMap(benchmark::State& st) {
    TileMap map;
    map.set_size(int(st.range(2)), int(st.range(0)), int(st.range(1)));
    std::mt19937 rng(12);
    for (Tile& t : map.tiles) {
        const uint32_t r = rng();
        t.index = int16_t(int(r % (tiles_in_sheet(16) + 1)) - 1);
        t.flags[0] = (r >> 16) % 4 == 0;
        t.flags[1] = (r >> 20) % 8 == 0;
    }
    const std::string path = "bench-rules-load.map";
    std::string error;
    if (!write_map(map, path, error)) return st.SkipWithError(error.c_str());
    for (auto _ : st) {
        TileMap back;
        if (!read_map(path, back, error)) st.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(back.tiles.data());
    }
    std::remove(path.c_str());
}

// The heap at the peak of a whole lay, the grid included, against the grid and the tiles laid
// as one list.
void print_lay_memory(int32_t side) {
    const int64_t before = heap_now;
    heap_peak = before;
    size_t tiles = 0;
    {
        const std::vector<uint16_t> values = sample().grid(side);
        tiles = run_auto_rule_chunks({sample().rules, values, side, side, 1234, kNoGroups, kOpaque}).tile_count();
    }
    const double peak = double(heap_peak - before) / 1048576;
    const double held = double(size_t(side) * size_t(side) * sizeof(uint16_t) + tiles * sizeof(AutoTile)) / 1048576;
    char a[32], b[32];
    std::snprintf(a, sizeof a, "%.1f MiB", peak);
    std::snprintf(b, sizeof b, "%.1f MiB", held);
    const std::string size = std::to_string(side) + "x" + std::to_string(side);
    print_ratio("heap at the peak of a whole lay of " + size, a, "its grid and " + std::to_string(tiles) + " tiles", b,
                peak / held, 2);
}

BENCHMARK(BM_Stroke)->Arg(64)->Arg(4096)->ArgName("side")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WholeLay)->Arg(1000)->ArgName("side")->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_LoadMap)->Args({1000, 1000, 4})->ArgNames({"w", "h", "layers"})->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace

int main(int argc, char** argv) {
    // Every block from the heap and kept there once freed, as tiled_bench does: each time is
    // that of warm memory, for the figures and their yardsticks alike.
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, INT32_MAX);
    const int status = run_with_ratios(argc, argv,
                                       {{"BM_Stroke/side:4096", "BM_Stroke/side:64", 1.2},
                                        {"BM_WholeLay/side:1000", "BM_LoadMap/w:1000/h:1000/layers:4", 3}});
    print_lay_memory(1000);
    return status;
}
