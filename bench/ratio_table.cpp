#include "bench/ratio_table.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

namespace {

class RecordingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (!run.error_occurred && run.run_type == Run::RT_Iteration)
                cpu[name(run.run_name)] = run.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> cpu;  // by name

private:
    static std::string name(const benchmark::BenchmarkName& n) {
        return n.args.empty() ? n.function_name : n.function_name + "/" + n.args;
    }
};

}  // namespace

int run_with_ratios(int argc, char** argv, const std::vector<Ratio>& ratios) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::fflush(stdout);
    for (const Ratio& r : ratios) {
        const auto figure = reporter.cpu.find(r.figure), yardstick = reporter.cpu.find(r.yardstick);
        if (figure == reporter.cpu.end() || yardstick == reporter.cpu.end() || yardstick->second <= 0) continue;
        std::printf("ratio: %s | %s | %.2fx | <= %.1fx\n", r.figure.c_str(), r.yardstick.c_str(),
                    figure->second / yardstick->second, r.goal);
    }
    return 0;
}
