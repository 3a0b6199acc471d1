// One editor frame and one overview frame on the largest map the editor takes, against the
// same on a 50x50 map with as many layers, both with seeded random tiles in every cell: the
// view draws as many tiles on both, so only the map's size differs. The view and a frame with
// half the cells flipped against the same unflipped. Then history steps on a huge map. Run
// from the build folder, which holds "data.dat".
#include <benchmark/benchmark.h>

#include <random>

#include "app/editor.h"
#include "app/startup.h"
#include "bench/ratio_table.h"
#include "bench/timed_frames.h"
#include "edit/editor_state.h"
#include "edit/document.h"
#include "edit/map_edit.h"
#include "edit/toolbar.h"
#include "map/map_file.h"
#include "map/tile_sheet.h"
#include "platform/display.h"
#include "render/map_view.h"
#include "tests/support/scripted_platform.h"
#include "tests/support/test_display.h"
#include "ui/minimaps.h"
#include "ui/overview.h"

namespace {

TileMap random_map(int layers, int width, int height) {
    TileMap map;
    map.set_size(layers, width, height);
    std::mt19937 rng(12);
    for (Tile& t : map.tiles) t.index = int16_t(rng() % tiles_in_sheet(16));
    return map;
}

// A started editor on a square map of side range(0) and range(1) layers; the mouse rests off
// the map.
void start(EditorState& s, Document& d, const benchmark::State& st) {
    reset_globals();
    d = Document();
    d.terrains = startup();
    init_editor_state(s, d.map);
    place_minimaps();
    layout_toolbar(s.toolbar);
    d.map = random_map(int(st.range(1)), int(st.range(0)), int(st.range(0)));
}

void BM_Frame(benchmark::State& st) {
    EditorState s;
    Document d;
    start(s, d, st);
    time_frames(st, s, d);
    reset_globals();
}

// Half the cells, at random, in one of the seven flipped orientations.
void flip_half(TileMap& map) {
    std::mt19937 rng(29);
    for (Tile& t : map.tiles)
        if (rng() % 2) t.flips = uint8_t(1 + rng() % 7);
}

// The view's tiles, every layer of a 50x50 map of four, scrolled so that the edges cut cells;
// half of them flipped when range(0) is 1. Goal: flipped within 1.1 times unflipped.
void BM_ViewTiles(benchmark::State& st) {
    reset_globals();
    startup();
    TileMap map = random_map(4, 50, 50);
    if (st.range(0)) flip_half(map);
    for (auto _ : st) {
        clear_to_color(buffer, kBackground);
        draw_layers(buffer, map, tile_sheet(), 8, 8);
    }
    reset_globals();
}

// BM_Frame's 50x50 map of four layers, half its cells flipped: the view and the side minimap.
void BM_FlippedFrame(benchmark::State& st) {
    EditorState s;
    Document d;
    start(s, d, st);
    flip_half(d.map);
    time_frames(st, s, d);
    reset_globals();
}

// An editor frame as BM_FlippedFrame's on a map of side range(0) and range(1) layers, zoomed
// out to range(2): at 2 and 4 the view draws 4 and 16 times as many cells, against zoom 1.
// Goals 2x and 4x: a cell at half size costs at most half of one at full size, at a quarter a
// quarter.
void BM_ZoomedFrame(benchmark::State& st) {
    EditorState s;
    Document d;
    start(s, d, st);
    flip_half(d.map);
    s.zoom = int32_t(st.range(2));
    s.sx = s.sy = 16 * 1000;
    time_frames(st, s, d);
    reset_globals();
}

// The view's tiles alone, as BM_ViewTiles, on the same map.
void BM_ZoomedView(benchmark::State& st) {
    reset_globals();
    startup();
    TileMap map = random_map(int(st.range(1)), int(st.range(0)), int(st.range(0)));
    flip_half(map);
    const int zoom = int(st.range(2));
    for (auto _ : st) {
        clear_to_color(buffer, kBackground);
        draw_layers(buffer, map, tile_sheet(), 16000, 16000, zoom);
    }
    reset_globals();
}

// A started editor on a map of range(0) x range(1) cells at the largest tile size.
void start_shaped(EditorState& s, Document& d, const benchmark::State& st) {
    reset_globals();
    d = Document();
    d.terrains = startup();
    init_editor_state(s, d.map);
    place_minimaps();
    layout_toolbar(s.toolbar);
    d.map.set_size(1, int(st.range(0)), int(st.range(1)));
    d.map.tile_size = kMaxTileSize;
    std::mt19937 rng(12);
    for (Tile& t : d.map.tiles) t.index = int16_t(rng() % tiles_in_sheet(kMaxTileSize));
    fit_view_to_toolbar(s, d.map);
}

// A frame on the widest and the tallest map the editor takes, at the largest tile size,
// against a 64x64 map.
void BM_FrameOfShape(benchmark::State& st) {
    EditorState s;
    Document d;
    start_shaped(s, d, st);
    time_frames(st, s, d);
    reset_globals();
}

// The same in overview mode.
void BM_OverviewOfShape(benchmark::State& st) {
    EditorState s;
    Document d;
    start_shaped(s, d, st);
    for (auto _ : st) {
        st.PauseTiming();
        script::reset();
        script::mouse(400, 400, 0);
        script::hold({KEY_ENTER});
        st.ResumeTiming();
        run_overview(d.map, &s.sx, &s.sy, true, 0);
    }
    reset_globals();
}

void BM_OverviewFrame(benchmark::State& st) {
    EditorState s;
    Document d;
    start(s, d, st);
    for (auto _ : st) {
        st.PauseTiming();
        script::reset();
        script::mouse(400, 400, 0);
        script::hold({KEY_ENTER});
        st.ResumeTiming();
        run_overview(d.map, &s.sx, &s.sy, true, 0);
    }
    reset_globals();
}

// Undo and then redo of C on a full 1000x1000 map of four layers; goal under 50 ms.
void BM_UndoRedoClearHugeMap(benchmark::State& st) {
    Document d;
    d.map = random_map(4, 1000, 1000);
    clear_map(d);
    for (auto _ : st) {
        undo_edit(d);
        redo_edit(d);
    }
    st.SetLabel("goal: undo + redo under 50 ms");
}

// The clear itself, with the copy the history keeps.
void BM_ClearHugeMapRecorded(benchmark::State& st) {
    for (auto _ : st) {
        st.PauseTiming();
        Document d;
        d.map = random_map(4, 1000, 1000);
        st.ResumeTiming();
        clear_map(d);
    }
}

// A fill of a whole 1000x1000 layer is a delta of a million cells.
void BM_UndoRedoFillHugeLayer(benchmark::State& st) {
    Document d;
    d.map = random_map(4, 1000, 1000);
    fill_rect(d, {0, 0, 999, 999}, 2, 7);
    for (auto _ : st) {
        undo_edit(d);
        redo_edit(d);
    }
}

}  // namespace

BENCHMARK(BM_Frame)->Args({50, 4})->Args({2048, 4})->ArgNames({"side", "layers"})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ViewTiles)->Arg(0)->Arg(1)->ArgName("flipped")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlippedFrame)->Args({50, 4})->ArgNames({"side", "layers"})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameOfShape)
    ->Args({64, 64})
    ->Args({16777216, 1})
    ->Args({1, 16777216})
    ->ArgNames({"width", "height"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OverviewOfShape)
    ->Args({64, 64})
    ->Args({16777216, 1})
    ->Args({1, 16777216})
    ->ArgNames({"width", "height"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OverviewFrame)
    ->Args({50, 4})
    ->Args({2048, 4})
    ->ArgNames({"side", "layers"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ZoomedFrame)
    ->ArgsProduct({{2048}, {4}, {1, 2, 4}})
    ->ArgNames({"side", "layers", "zoom"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ZoomedView)
    ->ArgsProduct({{2048}, {4}, {1, 2, 4}})
    ->ArgNames({"side", "layers", "zoom"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UndoRedoClearHugeMap)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ClearHugeMapRecorded)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoRedoFillHugeLayer)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return run_with_ratios(argc, argv,
                           {{"BM_Frame/side:2048/layers:4", "BM_Frame/side:50/layers:4", 1.2},
                            {"BM_ViewTiles/flipped:1", "BM_ViewTiles/flipped:0", 1.1},
                            {"BM_FlippedFrame/side:50/layers:4", "BM_Frame/side:50/layers:4", 1.1},
                            {"BM_FrameOfShape/width:16777216/height:1", "BM_FrameOfShape/width:64/height:64", 1.2},
                            {"BM_FrameOfShape/width:1/height:16777216", "BM_FrameOfShape/width:64/height:64", 1.2},
                            {"BM_OverviewOfShape/width:16777216/height:1", "BM_OverviewOfShape/width:64/height:64", 1.2},
                            {"BM_OverviewOfShape/width:1/height:16777216", "BM_OverviewOfShape/width:64/height:64", 1.2},
                            {"BM_OverviewFrame/side:2048/layers:4", "BM_OverviewFrame/side:50/layers:4", 1.2},
                            {"BM_ZoomedFrame/side:2048/layers:4/zoom:2", "BM_ZoomedFrame/side:2048/layers:4/zoom:1", 2.0},
                            {"BM_ZoomedFrame/side:2048/layers:4/zoom:4", "BM_ZoomedFrame/side:2048/layers:4/zoom:1", 4.0},
                            {"BM_ZoomedView/side:2048/layers:4/zoom:2", "BM_ZoomedView/side:2048/layers:4/zoom:1", 2.0},
                            {"BM_ZoomedView/side:2048/layers:4/zoom:4", "BM_ZoomedView/side:2048/layers:4/zoom:1", 4.0}});
}
