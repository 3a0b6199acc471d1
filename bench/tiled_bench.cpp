// Tiled TMX and JSON export and import of a 1000x1000x4 map, against loading the same map in
// our own format; prints each one's time as a multiple of that load. Argument 0: random tiles;
// 1: random flags too, a quarter of the cells each, so every layer brings two flag layers.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <string>

#include "formats/tiled/tiled_file.h"
#include "map/map_file.h"
#include "map/tile_map.h"
#include "map/tile_sheet.h"

namespace {

const std::string kOurFile = "bench-tiled.map";
const char* const kYardstick = "BM_ReadOurMap";

TileMap random_map(bool flags) {
    TileMap map;
    map.set_size(4, 1000, 1000);
    map.tile_size = 16;
    std::mt19937 rng(8);
    std::uniform_int_distribution<int> index(-1, tiles_in_sheet(16) - 1);
    for (Tile& t : map.tiles) {
        t.index = int16_t(index(rng));
        t.flags[0] = flags && rng() % 4 == 0;
        t.flags[1] = flags && rng() % 4 == 0;
    }
    return map;
}

const TileMap& bench_map(const benchmark::State& st) {
    static const TileMap maps[2] = {random_map(false), random_map(true)};
    return maps[st.range(0)];
}

const TiledExportOptions kExport{"sheet.png", "flag.png", LayerEncoding::csv};

std::string file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

void BM_ReadOurMap(benchmark::State& st) {
    std::string error;
    if (!write_map(bench_map(st), kOurFile, error)) return st.SkipWithError(error.c_str());
    for (auto _ : st) {
        TileMap map;
        if (!read_map(kOurFile, map, error)) st.SkipWithError(error.c_str());
    }
    std::remove(kOurFile.c_str());
}

void export_map(benchmark::State& st, TiledFormat format) {
    int64_t unmapped = 0;
    for (auto _ : st)
        benchmark::DoNotOptimize(write_tiled(bench_map(st), format, kExport, unmapped));
}

// From the file, as the tool reads it.
void import_map(benchmark::State& st, TiledFormat format, const char* path) {
    int64_t unmapped = 0;
    std::ofstream(path, std::ios::binary) << write_tiled(bench_map(st), format, kExport, unmapped);
    for (auto _ : st) {
        TileMap map;
        std::string error;
        if (!read_tiled(file_text(path), format, ".", map, error)) st.SkipWithError(error.c_str());
    }
    std::remove(path);
}

void BM_ExportTmx(benchmark::State& st) { export_map(st, TiledFormat::tmx); }
void BM_ExportJson(benchmark::State& st) { export_map(st, TiledFormat::json); }
void BM_ImportTmx(benchmark::State& st) { import_map(st, TiledFormat::tmx, "bench-tiled.tmx"); }
void BM_ImportJson(benchmark::State& st) { import_map(st, TiledFormat::json, "bench-tiled.json"); }

// Keeps each benchmark's time per iteration for the table of ratios.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (!run.error_occurred && run.run_type == Run::RT_Iteration)
                times[run.run_name.args][run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, std::map<std::string, double>> times;  // by argument, then name
};

}  // namespace

BENCHMARK(BM_ReadOurMap)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportTmx)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportJson)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportTmx)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportJson)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::cout << std::fixed << std::setprecision(2);
    for (const auto& [arg, times] : reporter.times) {
        auto yardstick = times.find(kYardstick);
        if (yardstick == times.end() || yardstick->second <= 0) continue;
        std::cout << "\nTime as a multiple of " << kYardstick << "/" << arg
                  << " (1000x1000x4, our text format):\n";
        for (const auto& [name, time] : times)
            if (name != kYardstick)
                std::cout << "  " << std::left << std::setw(18) << name + "/" + arg
                          << time / yardstick->second << "x\n";
    }
    return 0;
}
