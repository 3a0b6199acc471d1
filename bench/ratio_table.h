// Benchmarks judged against yardsticks measured in the same run: after Google Benchmark's own
// table, one line per figure, "ratio: figure | its time | yardstick | its time | multiple | goal",
// in CPU time per iteration.
#pragma once

#include <string>
#include <vector>

struct Ratio {
    std::string figure, yardstick;  // benchmark names with their arguments, as "BM_Frame/side:50"
    double goal;                    // the multiple the figure should stay within
};

// Runs the benchmarks the command line selects; returns main's exit status.
int run_with_ratios(int argc, char** argv, const std::vector<Ratio>& ratios);

// One line of the same form for a figure measured otherwise (bytes, say), given as text.
void print_ratio(const std::string& figure, const std::string& figure_value, const std::string& yardstick,
                 const std::string& yardstick_value, double multiple, double goal);
