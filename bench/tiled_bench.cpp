// Tiled TMX and JSON import and export of a 1000x1000x4 map of seeded random tiles, against
// loading and saving the same map in our own format in the same run: an import should cost at
// most 2x our load, an export at most 1.5x our save. Arguments: flags (1: a quarter of the
// cells get each flag, so every layer brings two flag layers) and zlib (0: CSV layer data, 1:
// base64-zlib); our load and save take flags only. After the ratios, a table of each one's
// peak resident memory over one untimed run, against a budget of twice the map's cells plus
// the file read or written. Files go to the current folder and are removed.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <utility>

#include "base/text_out.h"
#include "base/whole_file.h"
#include "bench/ratio_table.h"
#include "formats/tiled/tiled_file.h"
#include "map/map_file.h"
#include "map/tile_map.h"
#include "map/tile_sheet.h"

namespace {

const char* const kOurFile = "bench-tiled.map";
constexpr double kImportGoal = 2, kExportGoal = 1.5;  // multiples of our load, of our save
constexpr long long kAnySize = std::numeric_limits<long long>::max();
constexpr double kMiB = 1024.0 * 1024.0;
constexpr int kNeverTrim = -1;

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

std::string yardstick_name(const char* function, const benchmark::State& st) {
    return function + std::string("/flags:") + std::to_string(st.range(0));
}
std::string figure_name(const char* function, const benchmark::State& st) {
    return yardstick_name(function, st) + "/zlib:" + std::to_string(st.range(1));
}

TiledExportOptions export_options(const benchmark::State& st) {
    return {"sheet.png", "flag.png", st.range(1) ? LayerEncoding::base64_zlib : LayerEncoding::csv};
}

const char* file_for(TiledFormat format) {
    return format == TiledFormat::tmx ? "bench-tiled.tmx" : "bench-tiled.json";
}

long long file_size(const char* path) {
    struct stat s;
    return ::stat(path, &s) == 0 ? s.st_size : 0;
}

// One figure of /proc/self/status, in KiB; -1 when it is missing.
long long status_kib(const char* field) {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    const size_t n = std::strlen(field);
    long long kib = -1;
    char line[256];
    while (kib < 0 && std::fgets(line, sizeof line, f))
        if (std::strncmp(line, field, n) == 0 && line[n] == ':') kib = std::atoll(line + n + 1);
    std::fclose(f);
    return kib;
}

// "5" makes the kernel start VmHWM again from what is resident now.
bool reset_high_water_mark() {
    FILE* f = std::fopen("/proc/self/clear_refs", "w");
    if (!f) return false;
    const bool written = std::fputs("5", f) >= 0;
    return std::fclose(f) == 0 && written;
}

struct Peak {
    double bytes = -1;  // beyond what was resident before; -1 when it cannot be measured
    double budget = 0;  // twice the map's cells plus the file read or written
};
std::map<std::string, Peak> peaks;  // by benchmark name with its arguments

// Measured on a benchmark's first run only (Google Benchmark may run it several times while
// it settles the number of iterations), before its timed loop, which then starts on warm memory.
template <class Op>
const Peak& peak_of(const benchmark::State& st, const std::string& name, const char* file, Op op) {
    const auto [at, fresh] = peaks.try_emplace(name);
    Peak& peak = at->second;
    if (!fresh) return peak;
    std::string error;
    malloc_trim(0);  // memory freed but kept by malloc would be reused unseen
    if (reset_high_water_mark()) {
        const long long before = status_kib("VmRSS");
        op(error);
        const long long high = status_kib("VmHWM");
        if (before >= 0 && high >= 0) peak.bytes = double(high - before) * 1024;
    }
    peak.budget = 2.0 * double(bench_map(st).tiles.size() * sizeof(Tile)) + double(file_size(file));
    return peak;
}

// `op(error)` once for its peak memory, then in the timed loop.
template <class Op>
void measure(benchmark::State& st, const std::string& name, const char* file, Op op) {
    const Peak& peak = peak_of(st, name, file, op);
    std::string error;
    for (auto _ : st)
        if (!op(error)) return st.SkipWithError(error.c_str());
    if (peak.bytes < 0) return;
    st.counters["peak_MiB"] = peak.bytes / kMiB;
    st.counters["peak/budget"] = peak.bytes / peak.budget;
}

// Streamed into the file.
bool export_tiled(const TileMap& map, TiledFormat format, const TiledExportOptions& options,
                  const char* path, std::string& error) {
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    int64_t unmapped = 0;
    FdOut out(fd);
    write_tiled(map, format, options, unmapped, out);
    int failed = out.finish();
    if (::close(fd) != 0 && !failed) failed = errno;
    if (failed) error = std::strerror(failed);
    return !failed;
}

void BM_LoadOurMap(benchmark::State& st) {
    std::string error;
    if (!write_map(bench_map(st), kOurFile, error)) return st.SkipWithError(error.c_str());
    measure(st, yardstick_name("BM_LoadOurMap", st), kOurFile, [](std::string& error) {
        TileMap map;
        return read_map(kOurFile, map, error);
    });
    std::remove(kOurFile);
}

void BM_SaveOurMap(benchmark::State& st) {
    const TileMap& map = bench_map(st);
    measure(st, yardstick_name("BM_SaveOurMap", st), kOurFile,
            [&](std::string& error) { return write_map(map, kOurFile, error); });
    std::remove(kOurFile);
}

void export_bench(benchmark::State& st, const char* function, TiledFormat format) {
    const char* path = file_for(format);
    const TileMap& map = bench_map(st);
    const TiledExportOptions options = export_options(st);
    measure(st, figure_name(function, st), path,
            [&](std::string& error) { return export_tiled(map, format, options, path, error); });
    std::remove(path);
}

// As the tool reads it: the whole file, then the document.
void import_bench(benchmark::State& st, const char* function, TiledFormat format) {
    const char* path = file_for(format);
    std::string error;
    if (!export_tiled(bench_map(st), format, export_options(st), path, error))
        return st.SkipWithError(error.c_str());
    measure(st, figure_name(function, st), path, [&](std::string& error) {
        std::string text;
        if (!read_whole_file(path, kAnySize, text).complete) {
            error = std::string("cannot read ") + path;
            return false;
        }
        TileMap map;
        return read_tiled(std::move(text), format, ".", map, error);
    });
    std::remove(path);
}

void BM_ImportTmx(benchmark::State& st) { import_bench(st, "BM_ImportTmx", TiledFormat::tmx); }
void BM_ImportJson(benchmark::State& st) { import_bench(st, "BM_ImportJson", TiledFormat::json); }
void BM_ExportTmx(benchmark::State& st) { export_bench(st, "BM_ExportTmx", TiledFormat::tmx); }
void BM_ExportJson(benchmark::State& st) { export_bench(st, "BM_ExportJson", TiledFormat::json); }

void yardstick_args(benchmark::internal::Benchmark* b) {
    b->ArgName("flags")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
}
void figure_args(benchmark::internal::Benchmark* b) {
    b->ArgNames({"flags", "zlib"})->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);
}

void print_peaks() {
    if (peaks.empty()) return;
    std::printf("\nPeak resident memory over one run, against twice the map's cells plus the file"
                " (goal <= 1x):\n");
    for (const auto& [name, peak] : peaks) {
        if (peak.bytes < 0) {
            std::printf("peak: %s | not measured: /proc/self/clear_refs cannot be written\n", name.c_str());
            continue;
        }
        std::printf("peak: %s | %.1f MiB | budget %.1f MiB | %.2fx\n", name.c_str(), peak.bytes / kMiB,
                    peak.budget / kMiB, peak.bytes / peak.budget);
    }
}

}  // namespace

BENCHMARK(BM_LoadOurMap)->Apply(yardstick_args);
BENCHMARK(BM_SaveOurMap)->Apply(yardstick_args);
BENCHMARK(BM_ImportTmx)->Apply(figure_args);
BENCHMARK(BM_ImportJson)->Apply(figure_args);
BENCHMARK(BM_ExportTmx)->Apply(figure_args);
BENCHMARK(BM_ExportJson)->Apply(figure_args);

int main(int argc, char** argv) {
    // Every block from the heap and kept there once freed, so that each benchmark's time is
    // that of warm memory whatever ran before it; what new memory costs shows in the peak.
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, kNeverTrim);
    std::vector<Ratio> ratios;
    for (const char* flags : {"/flags:0", "/flags:1"})
        for (const char* zlib : {"/zlib:0", "/zlib:1"}) {
            const std::string args = std::string(flags) + zlib;
            for (const char* import : {"BM_ImportTmx", "BM_ImportJson"})
                ratios.push_back({import + args, std::string("BM_LoadOurMap") + flags, kImportGoal});
            for (const char* exporter : {"BM_ExportTmx", "BM_ExportJson"})
                ratios.push_back({exporter + args, std::string("BM_SaveOurMap") + flags, kExportGoal});
        }
    const int status = run_with_ratios(argc, argv, ratios);
    print_peaks();
    return status;
}
