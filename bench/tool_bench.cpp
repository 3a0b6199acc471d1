// The painting tools on a whole 4096x4096 layer against a 64x64 one. The bucket: a whole
// layer's fill against std::fill over as many cells, and per cell against 4096 fills of a
// 64x64 layer (as many cells in all), with the peak memory it takes beside the map. The
// brush, random and stamp strokes: one frame's cost, which the cells touched bound, not the
// map's size.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <vector>

#include "bench/ratio_table.h"
#include "edit/brush.h"
#include "edit/bucket_fill.h"
#include "edit/editor_state.h"
#include "edit/map_edit.h"
#include "edit/stamp.h"

namespace {

size_t allocated = 0, peak = 0;  // bytes on the heap now, and the most since the last reset

constexpr int kBig = 4096, kSmall = 64;
constexpr int kStrokeSpan = 64;   // strokes stay in the top-left 64x64 cells on either map
constexpr int kStrokeFrames = 256;  // frames per stroke before the button goes up

void square_map(TileMap& map, int side) {
    map = TileMap();
    map.set_size(1, side, side);
}

void BM_BucketWholeLayer(benchmark::State& st) {
    const int side = int(st.range(0));
    Document d;
    square_map(d.map, side);
    const int fills = (kBig / side) * (kBig / side);  // as many cells as one 4096x4096 fill
    int16_t index = 0;
    size_t extra = 0;
    for (auto _ : st) {
        for (int f = 0; f < fills; ++f) {
            const size_t before = allocated;
            peak = allocated;
            bucket_fill(d, 0, side / 2, side / 2, index);
            extra = std::max(extra, peak - before);
            index = int16_t(1 - index);
        }
        st.PauseTiming();
        d.history = History();
        st.ResumeTiming();
    }
    st.counters["peak_extra_bytes"] = double(extra);
    st.counters["map_bytes"] = double(d.map.tiles.size() * sizeof(Tile));
}

void BM_StdFillWholeLayer(benchmark::State& st) {
    std::vector<Tile> cells(size_t(kBig) * kBig);
    int16_t index = 0;
    for (auto _ : st) {
        std::fill(cells.begin(), cells.end(), Tile{index, {false, false}});
        benchmark::DoNotOptimize(cells.data());
        index = int16_t(1 - index);
    }
}

enum StrokeKind { kBrush, kRandom, kStamp };

void stroke_frames(benchmark::State& st, StrokeKind kind) {
    Document d;
    square_map(d.map, int(st.range(0)));
    EditorState s;
    s.brush_size = kMaxBrushSize;
    s.current_tile = 3;
    if (kind == kRandom) s.random.tiles = {4, 5, 6, 7};
    s.clipboard.x2 = 3, s.clipboard.y2 = 3;  // a 4x4 block
    int frame = 0;
    for (auto _ : st) {
        const int x = (frame * 5) % kStrokeSpan, y = (frame * 3) % kStrokeSpan;
        if (kind == kStamp) {
            if (!s.stamp.active) {
                s.stamp.active = true;
                s.stamp.block = read_block(d.map, s.clipboard.rect(), true, 0);
                s.stamp.last_x = s.stamp.last_y = -1;
            }
            stamp_frame(d, s.stamp, x, y, 0);
        } else {
            brush_frame(s, d, x, y, 1);
        }
        if (++frame % kStrokeFrames == 0) {  // the button goes up
            end_stroke(d);
            s.random.end_stroke();
            s.stamp.active = false;
        }
    }
}

void BM_BrushStroke(benchmark::State& st) { stroke_frames(st, kBrush); }
void BM_RandomStroke(benchmark::State& st) { stroke_frames(st, kRandom); }
void BM_StampStroke(benchmark::State& st) { stroke_frames(st, kStamp); }

BENCHMARK(BM_BucketWholeLayer)->ArgName("side")->Arg(kBig)->Arg(kSmall)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdFillWholeLayer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BrushStroke)->ArgName("side")->Arg(kSmall)->Arg(kBig);
BENCHMARK(BM_RandomStroke)->ArgName("side")->Arg(kSmall)->Arg(kBig);
BENCHMARK(BM_StampStroke)->ArgName("side")->Arg(kSmall)->Arg(kBig);

}  // namespace

// Every allocation counted, for the bucket's peak memory: its size kept in a header that
// keeps the block's alignment. The compiler cannot see that the pair below matches.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
constexpr size_t kHeader = alignof(std::max_align_t);

void* operator new(size_t n) {
    char* p = static_cast<char*>(std::malloc(n + kHeader));
    if (!p) throw std::bad_alloc();
    *reinterpret_cast<size_t*>(p) = n;
    allocated += n;
    peak = std::max(peak, allocated);
    return p + kHeader;
}

void operator delete(void* p) noexcept {
    if (!p) return;
    char* base = static_cast<char*>(p) - kHeader;
    allocated -= *reinterpret_cast<size_t*>(base);
    std::free(base);
}

void operator delete(void* p, size_t) noexcept { operator delete(p); }

int main(int argc, char** argv) {
    return run_with_ratios(argc, argv,
                           {{"BM_BucketWholeLayer/side:4096", "BM_StdFillWholeLayer", 3.0},
                            {"BM_BucketWholeLayer/side:4096", "BM_BucketWholeLayer/side:64", 1.2},
                            {"BM_BrushStroke/side:4096", "BM_BrushStroke/side:64", 1.2},
                            {"BM_RandomStroke/side:4096", "BM_RandomStroke/side:64", 1.2},
                            {"BM_StampStroke/side:4096", "BM_StampStroke/side:64", 1.2}});
}
