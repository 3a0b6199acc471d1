/*
 * Runs the selected benchmarks through a console reporter that also records, by name, each
 * successful iteration run's CPU time per iteration. After the table is printed and flushed, it
 * prints one ratio line for each requested pair found in that record. print_ratio formats each
 * line, so callers that measure bytes share the same form.
 */
#include "bench/ratio_table.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

namespace {

struct Time {
    double cpu;  // per iteration, in `unit`
    const char* unit;
    std::string text() const {
        char s[32];
        std::snprintf(s, sizeof s, "%.3g %s", cpu, unit);
        return s;
    }
};

class RecordingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (!run.error_occurred && run.run_type == Run::RT_Iteration)
                times[name(run.run_name)] = {run.GetAdjustedCPUTime(), benchmark::GetTimeUnitString(run.time_unit)};
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, Time> times;  // by name

private:
    static std::string name(const benchmark::BenchmarkName& n) {
        // Min time, iterations and repetitions are left out of the key, so a run with MinTime(2)
        // is still found as "BM_TmLoad".
        return n.args.empty() ? n.function_name : n.function_name + "/" + n.args;
    }
};

}  // namespace

void print_ratio(const std::string& figure, const std::string& figure_value, const std::string& yardstick,
                 const std::string& yardstick_value, double multiple, double goal) {
    std::printf("\nratio: %s | %s | %s | %s | %.2fx | <= %.1fx\n", figure.c_str(), figure_value.c_str(),
                yardstick.c_str(), yardstick_value.c_str(), multiple, goal);
}

int run_with_ratios(int argc, char** argv, const std::vector<Ratio>& ratios) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::fflush(stdout);
    for (const Ratio& r : ratios) {
        const auto figure = reporter.times.find(r.figure), yardstick = reporter.times.find(r.yardstick);
        // A pair is skipped without notice when either name was not run or the yardstick's time is
        // zero.
        if (figure == reporter.times.end() || yardstick == reporter.times.end() || yardstick->second.cpu <= 0)
            continue;
        print_ratio(r.figure, figure->second.text(), r.yardstick, yardstick->second.text(),
                    figure->second.cpu / yardstick->second.cpu, r.goal);
    }
    return 0;
}
