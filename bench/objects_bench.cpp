// Objects: a map file with 65,536 objects loads and saves at no more per object than one with
// 1,024 (taken 64 times an iteration, so both handle 65,536); a frame over a 2048x2048 map with
// 65,536 objects scattered across it costs about a frame of the same map without them. Files
// go to /dev/shm when there is one, so the disk's flushes do not hide the objects' cost. Run
// from the build folder, which holds "data.dat".
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <random>
#include <string>

#include "app/editor.h"
#include "app/startup.h"
#include "bench/ratio_table.h"
#include "bench/timed_frames.h"
#include "edit/editor_state.h"
#include "edit/map_edit.h"
#include "edit/toolbar.h"
#include "map/map_file.h"
#include "map/tile_sheet.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/scripted_platform.h"
#include "tests/support/test_display.h"
#include "ui/minimaps.h"

namespace {

constexpr int64_t kAll = 65536;
constexpr int kSide = 2048;

// `count` objects with a name, a class and two properties, spread over `extent` pixels.
std::vector<Layer> scattered(int64_t count, double extent) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> at(0, extent);
    Layer g = object_layer("things");
    for (int64_t i = 0; i < count; ++i) {
        MapObject o;
        o.id = int32_t(i + 1);
        o.name = "enemy " + std::to_string(i);
        o.type = "walker";
        o.x = std::floor(at(rng)), o.y = std::floor(at(rng));
        if (i % 2) o.width = 16, o.height = 32;
        o.properties = {{"hp", PropertyType::Int, std::to_string(i % 100)}, {"say", PropertyType::String, "a \"b\"\n"}};
        g.objects.push_back(std::move(o));
    }
    return {g};
}

std::string scratch_parent() { return access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp"; }

TileMap map_with(int64_t objects) {
    TileMap map;
    map.set_size(1, 4, 4);
    for (Layer& l : scattered(objects, 64)) map.stack.push_back(std::move(l));
    return map;
}

void BM_SaveObjects(benchmark::State& st) {
    ScratchDir dir("objects-bench", scratch_parent());
    const TileMap map = map_with(st.range(0));
    std::string error;
    for (auto _ : st)
        for (int64_t k = 0; k < kAll / st.range(0); ++k)
            if (!write_map(map, dir / "m.map", error)) st.SkipWithError(error.c_str());
}

void BM_LoadObjects(benchmark::State& st) {
    ScratchDir dir("objects-bench", scratch_parent());
    std::string error;
    if (!write_map(map_with(st.range(0)), dir / "m.map", error)) st.SkipWithError(error.c_str());
    TileMap back;
    for (auto _ : st)
        for (int64_t k = 0; k < kAll / st.range(0); ++k)
            if (!read_map(dir / "m.map", back, error)) st.SkipWithError(error.c_str());
}

void BM_FrameWithObjects(benchmark::State& st) {
    EditorState s;
    Document d;
    reset_globals();
    d.terrains = startup();
    init_editor_state(s, d.map);
    place_minimaps();
    layout_toolbar(s.toolbar);
    TileMap map;
    map.set_size(4, kSide, kSide);
    std::mt19937 rng(12);
    for (Tile& t : map.tiles) t.index = int16_t(rng() % tiles_in_sheet(16));
    Layer things = std::move(scattered(st.range(0), double(kSide) * map.tile_size)[0]);
    if (!things.objects.empty()) map.stack.push_back(std::move(things));
    start_with_map(d, std::move(map));
    s.sx = s.sy = kSide * 8;  // the middle of the map
    time_frames(st, s, d);
    reset_globals();
}

}  // namespace

BENCHMARK(BM_SaveObjects)->Arg(1024)->Arg(kAll)->ArgName("objects")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadObjects)->Arg(1024)->Arg(kAll)->ArgName("objects")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameWithObjects)->Arg(0)->Arg(kAll)->ArgName("objects")->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    return run_with_ratios(argc, argv,
                           {{"BM_SaveObjects/objects:65536", "BM_SaveObjects/objects:1024", 1.2},
                            {"BM_LoadObjects/objects:65536", "BM_LoadObjects/objects:1024", 1.2},
                            {"BM_FrameWithObjects/objects:65536", "BM_FrameWithObjects/objects:0", 1.2}});
}
