// One editor frame and one overview frame on the largest map the editor takes, against the
// same on a 50x50 map with as many layers, both with seeded random tiles in every cell: the
// view draws as many tiles on both, so only the map's size differs. Run from the build folder,
// which holds "data.dat".
#include <benchmark/benchmark.h>

#include <random>

#include "app/editor.h"
#include "app/startup.h"
#include "bench/ratio_table.h"
#include "edit/editor_state.h"
#include "map/tile_map.h"
#include "map/tile_sheet.h"
#include "tests/support/scripted_platform.h"
#include "tests/support/test_display.h"
#include "ui/minimaps.h"
#include "ui/overview.h"

namespace {

void random_map(int layers, int side) {
    tile_map = TileMap();
    tile_map.set_size(layers, side, side);
    std::mt19937 rng(12);
    for (Tile& t : tile_map.tiles) t.index = int16_t(rng() % tiles_in_sheet(16));
}

// A started editor on that map; the mouse rests off the map.
void start(EditorState& s, const benchmark::State& st) {
    reset_globals();
    startup();
    init_editor_state(s);
    place_minimaps();
    layout_toolbar(s.toolbar);
    random_map(int(st.range(1)), int(st.range(0)));
}

void BM_Frame(benchmark::State& st) {
    EditorState s;
    start(s, st);
    for (auto _ : st) {
        st.PauseTiming();
        script::reset();
        script::mouse(400, 400, 0, 2);
        st.ResumeTiming();
        run_editor_frame(s);
    }
    reset_globals();
}

void BM_OverviewFrame(benchmark::State& st) {
    EditorState s;
    start(s, st);
    for (auto _ : st) {
        st.PauseTiming();
        script::reset();
        script::mouse(400, 400, 0);
        script::hold({KEY_ENTER});
        st.ResumeTiming();
        run_overview(&s.sx, &s.sy, true, 0);
    }
    reset_globals();
}

}  // namespace

BENCHMARK(BM_Frame)->Args({50, 4})->Args({2048, 4})->ArgNames({"side", "layers"})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OverviewFrame)
    ->Args({50, 4})
    ->Args({2048, 4})
    ->ArgNames({"side", "layers"})
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    return run_with_ratios(argc, argv,
                           {{"BM_Frame/side:2048/layers:4", "BM_Frame/side:50/layers:4", 1.2},
                            {"BM_OverviewFrame/side:2048/layers:4", "BM_OverviewFrame/side:50/layers:4", 1.2}});
}
