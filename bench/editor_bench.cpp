// How long a frame takes to compose, and a map to save and load. Run from the build folder,
// which holds "data.dat".
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "app/editor.h"
#include "app/startup.h"
#include "edit/editor_state.h"
#include "map/map_file.h"
#include "ui/minimaps.h"
#include "map/tile_map.h"
#include "tests/support/scripted_platform.h"
#include "tests/support/test_display.h"

namespace {

void fill_map(int layers, int width, int height) {
    tile_map = TileMap();
    tile_map.set_size(layers, width, height);
    for (size_t e = 0; e < tile_map.tiles.size(); ++e) tile_map.tiles[e].index = int16_t(e % 480);
}

// A started editor whose script never runs out: the mouse rests off the map.
void start(EditorState& s) {
    reset_globals();
    startup();
    init_editor_state(s);
    place_minimaps();
    layout_toolbar(s.toolbar);
}

void frames(benchmark::State& st, int layers, int width, int height) {
    EditorState s;
    start(s);
    fill_map(layers, width, height);
    for (auto _ : st) {
        st.PauseTiming();
        script::reset();
        script::mouse(400, 400, 0, 2);
        st.ResumeTiming();
        run_editor_frame(s);
    }
    reset_globals();
}

void BM_FrameDefaultMap(benchmark::State& st) { frames(st, 2, 50, 50); }
void BM_FrameHugeMap(benchmark::State& st) { frames(st, 4, 1000, 1000); }

void BM_SaveLoadHugeMap(benchmark::State& st) {
    fill_map(4, 1000, 1000);
    const std::string path = "bench-huge.map";
    for (auto _ : st) {
        save_map(path.c_str());
        load_map(path.c_str());
    }
    std::remove(path.c_str());
}

}  // namespace

BENCHMARK(BM_FrameDefaultMap)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameHugeMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveLoadHugeMap)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
