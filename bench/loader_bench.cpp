// The loader library's tm_load of a 2000x2000x4 map of seeded random tiles and flags, against
// the bare parse of the same file in the same run (and the editor's reader alone, which it
// wraps); and the most memory each holds while it runs, counted by the operator new below,
// against the cells' bytes (4000000 x 4 cells of 6 bytes). Run from a folder with room for a
// file of about 150 MB.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <random>
#include <string>

#include "bench/bare_map_io.h"
#include "bench/ratio_table.h"
#include "map/map_file.h"
#include "map/tile_sheet.h"
#include "tilemap/tilemap.h"

namespace {

size_t live_bytes = 0, most_bytes = 0;

void* counted(void* p) {
    if (!p) throw std::bad_alloc();
    live_bytes += malloc_usable_size(p);
    most_bytes = std::max(most_bytes, live_bytes);
    return p;
}

// Not inlined, so that GCC does not see operator new's pointers reach free.
[[gnu::noinline]] void uncounted(void* p) {
    if (p) live_bytes -= malloc_usable_size(p);
    std::free(p);
}

}  // namespace

void* operator new(size_t n) { return counted(std::malloc(n ? n : 1)); }
void operator delete(void* p) noexcept { uncounted(p); }
void operator delete(void* p, size_t) noexcept { uncounted(p); }

namespace {

constexpr int kWidth = 2000, kHeight = 2000, kLayers = 4;
constexpr double kCellBytes = double(kWidth) * kHeight * kLayers * sizeof(tm_cell);
const char* const kPath = "bench-loader-2000x2000x4.map";

double peak_of_load = 0;  // the most bytes one tm_load held

bool write_random_map() {
    TileMap map;
    map.set_size(kLayers, kWidth, kHeight);
    std::mt19937 rng(12);
    for (Tile& t : map.tiles) {
        const uint32_t r = rng();
        t.index = int16_t(int(r % (tiles_in_sheet(16) + 1)) - 1);  // -1 empty, or on the sheet
        t.flags[0] = (r >> 16) % 4 == 0;
        t.flags[1] = (r >> 20) % 8 == 0;
    }
    std::string error;
    return write_map(map, kPath, error);
}

// Runs `load`; the most it held beyond what was held before it.
template <class Load>
double measure(benchmark::State& st, Load load) {
    double peak = 0;
    for (auto _ : st) {
        const size_t before = live_bytes;
        most_bytes = before;
        if (!load()) st.SkipWithError("cannot read the map");
        peak = std::max(peak, double(most_bytes - before));
    }
    st.counters["peak_MB"] = peak / 1e6;
    st.counters["peak_per_cell_byte"] = peak / kCellBytes;
    return peak;
}

void BM_TmLoad(benchmark::State& st) {
    peak_of_load = measure(st, [] {
        char why[256];
        tm_map* map = tm_load(kPath, why, sizeof why);
        benchmark::DoNotOptimize(map);
        tm_free(map);
        return map != nullptr;
    });
}

// The editor's reader alone: what tm_load adds to it.
void BM_ReadMap(benchmark::State& st) {
    measure(st, [] {
        TileMap map;
        std::string error;
        const bool ok = read_map(kPath, map, error);
        benchmark::DoNotOptimize(map.tiles.data());
        return ok;
    });
}

void BM_BareParse(benchmark::State& st) {
    measure(st, [] {
        TileMap map;
        const bool ok = bare_read_map(kPath, map);
        benchmark::DoNotOptimize(map.tiles.data());
        return ok;
    });
}

}  // namespace

BENCHMARK(BM_TmLoad)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ReadMap)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_BareParse)->Unit(benchmark::kMillisecond)->MinTime(2);

int main(int argc, char** argv) {
    if (!write_random_map()) {
        std::fprintf(stderr, "cannot write %s\n", kPath);
        return 1;
    }
    const int status = run_with_ratios(argc, argv, {{"BM_TmLoad", "BM_BareParse", 1.1}, {"BM_TmLoad", "BM_ReadMap", 1.1}});
    std::remove(kPath);
    if (status == 0 && peak_of_load > 0) {
        char peak[32], cells[32];
        std::snprintf(peak, sizeof peak, "%.1f MB", peak_of_load / 1e6);
        std::snprintf(cells, sizeof cells, "%.1f MB", kCellBytes / 1e6);
        print_ratio("peak of BM_TmLoad", peak, "the cells' bytes", cells, peak_of_load / kCellBytes, 1.1);
    }
    return status;
}
