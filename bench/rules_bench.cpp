// LDtk's "Advanced" sample rules (43 rules over a 37x38 grid, tiled out): a whole run over a
// 64x64 grid, and the rerun after painting 3x3 cells of a 1024x1024 one, which should cost
// about the same: a paint runs only the cells it reaches.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

#include "bench/ratio_table.h"
#include "formats/ldtk/ldtk_rules.h"
#include "map/auto_layer_run.h"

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

void BM_WholeRun(benchmark::State& st) {
    const int32_t side = int32_t(st.range(0));
    const std::vector<uint16_t> values = sample().grid(side);
    for (auto _ : st)
        benchmark::DoNotOptimize(run_auto_rules({sample().rules, values, side, side, 1234, kNoGroups, kOpaque}));
}

void BM_RerunAfterPaint(benchmark::State& st) {
    const int32_t side = int32_t(st.range(0));
    std::vector<uint16_t> values = sample().grid(side);
    std::vector<AutoTile> laid = run_auto_rules({sample().rules, values, side, side, 1234, kNoGroups, kOpaque});
    uint16_t v = 0;
    for (auto _ : st) {
        const CellRect r{side / 2, side / 2, 3, 3};
        v = uint16_t(v == 1 ? 0 : 1);
        for (int32_t y = r.top; y < r.top + r.height; ++y)
            for (int32_t x = r.left; x < r.left + r.width; ++x) values[size_t(y) * size_t(side) + size_t(x)] = v;
        laid = rerun_auto_rules({sample().rules, values, side, side, 1234, kNoGroups, kOpaque}, r, laid);
        benchmark::DoNotOptimize(laid.data());
    }
}

BENCHMARK(BM_WholeRun)->Arg(64)->ArgName("side")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RerunAfterPaint)->Arg(1024)->ArgName("side")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return run_with_ratios(argc, argv, {{"BM_RerunAfterPaint/side:1024", "BM_WholeRun/side:64", 1.0}});
}
