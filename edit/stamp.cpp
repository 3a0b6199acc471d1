/*
 * Reads, turns and lays stamp blocks. read_block copies a clipped rectangle of one layer or of
 * every layer, and flipped_block rearranges a block as a whole. Both lay_block and stamp_frame go
 * through lay, which writes only the cells that fall on the map. lay_block brackets one lay with
 * history commits. stamp_frame snaps the pointer to block-sized steps from the stroke's origin and
 * lays once per new step, committing nothing itself.
 */
#include "edit/stamp.h"

#include <algorithm>
#include <utility>

#include "map/tile_flips.h"

namespace {

// Division rounding toward minus infinity: floor_div(-1, 3) is -1 where -1 / 3 gives 0, so
// positions left of or above the origin snap to the right step.
int64_t floor_div(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

void lay(Document& d, const StampBlock& b, int64_t px, int64_t py, int to_layer) {
    const int layers = b.all_layers ? d.map.layers : 1;
    // Only the block's cells that land inside the map are visited.
    const int64_t i0 = std::max<int64_t>(0, -px), i1 = std::min<int64_t>(b.w, d.map.width - px);
    // As with x above: a 4-wide block at px = -2 on a 10-wide map visits i 2..3, which land on map
    // x 0 and 1.
    const int64_t j0 = std::max<int64_t>(0, -py), j1 = std::min<int64_t>(b.h, d.map.height - py);
    // A one-layer block has one plane, so k stays 0 and it lands on to_layer; an all-layer block
    // puts plane k on layer k.
    for (int k = 0; k < layers; ++k)
        for (int64_t j = j0; j < j1; ++j)
            for (int64_t i = i0; i < i1; ++i)
                put_tile(d, b.all_layers ? k : to_layer, int(px + i), int(py + j),
                         b.cells[size_t((k * int64_t(b.h) + j) * b.w + i)]);
}

}  // namespace

StampBlock flipped_block(const StampBlock& b, uint8_t f) {
    StampBlock out = b;
    // Turned diagonally, a 3x2 block comes out 2x3 with the same cell count, so the copied cells
    // vector is already the right size.
    if (f & kFlipDiagonal) std::swap(out.w, out.h);
    const size_t plane = size_t(b.w) * size_t(b.h);
    // One pass per plane, that is, per layer the block holds.
    for (size_t k = 0; k * plane < b.cells.size(); ++k)
        for (int y = 0; y < b.h; ++y)
            for (int x = 0; x < b.w; ++x) {
                const Tile& from = b.cells[k * plane + size_t(y) * size_t(b.w) + size_t(x)];
                const TilePixel at = flipped_place(f, x, y, b.w, b.h);
                Tile& to = out.cells[k * plane + size_t(at.y) * size_t(out.w) + size_t(at.x)];
                to = from;
                if (from.index >= 0) to.flips = composed_flips(f, from.flips);  // an empty cell stays plain
            }
    return out;
}

void lay_block(Document& d, const StampBlock& b, int32_t x, int32_t y, int to_layer) {
    d.history.commit(d.map);
    lay(d, b, x, y, to_layer);
    d.history.commit(d.map);
}

StampBlock read_block(const TileMap& map, const CellRect& from, bool all_layers, int from_layer) {
    StampBlock b;
    b.all_layers = all_layers;
    // An out-of-range layer gives an empty block (w 0), which stamp_frame and paste_as_stamp treat
    // as no block.
    if (!all_layers && (from_layer < 0 || from_layer >= map.layers)) return b;
    const int x0 = std::max(from.x1, 0), x1 = std::min(from.x2, map.width - 1);
    const int y0 = std::max(from.y1, 0), y1 = std::min(from.y2, map.height - 1);
    // A rectangle wholly off the map also gives w 0.
    if (x1 < x0 || y1 < y0) return b;
    b.w = x1 - x0 + 1;
    b.h = y1 - y0 + 1;
    const int first = all_layers ? 0 : from_layer, last = all_layers ? map.layers - 1 : from_layer;
    for (int k = first; k <= last; ++k)
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) b.cells.push_back(map.cell(k, x, y));
    return b;
}

void stamp_frame(Document& d, StampStroke& s, int32_t cx, int32_t cy, int to_layer) {
    const StampBlock& b = s.block;
    if (b.w == 0) return;
    // Block 3 wide, origin 10, pointer at 8: 10 + floor_div(-2, 3) * 3 = 7, the step just left of
    // the origin.
    const int64_t px = s.ox + floor_div(int64_t(cx) - s.ox, b.w) * b.w;
    const int64_t py = s.oy + floor_div(int64_t(cy) - s.oy, b.h) * b.h;
    if (px == s.last_x && py == s.last_y) return;  // laid there already in this stroke
    s.last_x = px;
    s.last_y = py;
    lay(d, b, px, py, to_layer);
}
