// PNG export of a 250x250x4 map at tile size 16 (a 4000x4000 picture) by tilemap-tool, against
// Tiled's tmxrasterizer drawing the same map from our TMX. Both run as whole commands, as a
// user runs them; the ratio is printed at the end. Run from the build folder.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>

#include "map/map_file.h"

namespace {

const std::string kDir = "bench-png-export";

std::string tool() { return std::string("'") + TILEMAP_TOOL_PATH + "'"; }

bool prepare() {
    std::system(("mkdir -p " + kDir).c_str());
    TileMap map;
    map.set_size(4, 250, 250);
    std::mt19937 rng(8);
    for (Tile& t : map.tiles) t.index = int16_t(int(rng() % 481) - 1);  // -1 empty, 0..479
    std::string error;
    if (!write_map(map, kDir + "/big.map", error)) return false;
    return std::system((tool() + " export " + kDir + "/big.map -o " + kDir + "/big.tmx").c_str()) == 0;
}

void run_command(benchmark::State& state, const std::string& cmd) {
    for (auto _ : state)
        if (std::system(cmd.c_str()) != 0) state.SkipWithError(("failed: " + cmd).c_str());
}

}  // namespace

static void BM_OurPngExport(benchmark::State& state) {
    run_command(state, tool() + " export " + kDir + "/big.map -o " + kDir + "/ours.png");
}
BENCHMARK(BM_OurPngExport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

static void BM_TmxRasterizer(benchmark::State& state) {
    run_command(state, "QT_QPA_PLATFORM=offscreen tmxrasterizer --no-smoothing " + kDir + "/big.tmx " +
                    kDir + "/tiled.png 2>/dev/null");
}
BENCHMARK(BM_TmxRasterizer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Keeps each run's mean time so the ratio can be printed after the table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) means_[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const double ours = means_["BM_OurPngExport/iterations:5/real_time"];
        const double theirs = means_["BM_TmxRasterizer/iterations:3/real_time"];
        if (ours > 0)
            std::printf("PNG export of 250x250x4 at tile size 16: tmxrasterizer / tilemap-tool = %.1fx"
                        " (goal: at least 5x)\n", theirs / ours);
    }

private:
    std::map<std::string, double> means_;
};

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!prepare()) {
        std::fprintf(stderr, "cannot prepare the benchmark map\n");
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    return 0;
}
