/*
 * Copies rectangles of an integer grid's values out, turns them by flips, and writes them back
 * through paint_values. read_values builds the block that flipped_values reorders and lay_values
 * lays. An empty block (w and h 0) comes back for a stack place that is not a grid, a value array
 * of the wrong size, or a rectangle wholly off the map.
 */
#include "edit/value_block.h"

#include <algorithm>
#include <utility>

#include "map/tile_flips.h"

ValueBlock read_values(const TileMap& map, size_t place, const CellRect& from) {
    ValueBlock b;
    if (place >= map.stack.size() || map.stack[place].kind != LayerKind::IntGrid) return b;
    const std::vector<uint16_t>& values = map.stack[place].values;
    if (values.size() != size_t(map.width) * size_t(map.height)) return b;
    // Clipping example: x1 = -2, x2 = 3 on a map 10 wide gives x0 = 0, x1 = 3, so w = 4.
    const int x0 = std::max(from.x1, 0), x1 = std::min(from.x2, map.width - 1);
    const int y0 = std::max(from.y1, 0), y1 = std::min(from.y2, map.height - 1);
    if (x1 < x0 || y1 < y0) return b;
    b.w = x1 - x0 + 1;
    b.h = y1 - y0 + 1;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) b.values.push_back(values[size_t(x) + size_t(y) * size_t(map.width)]);
    return b;
}

ValueBlock flipped_values(const ValueBlock& b, uint8_t f) {
    ValueBlock out = b;
    // After the anti-diagonal swap the output's rows have the old height as their width, so the
    // writes below index with out.w.
    if (f & kFlipDiagonal) std::swap(out.w, out.h);
    for (int y = 0; y < b.h; ++y)
        for (int x = 0; x < b.w; ++x) {
            // flipped_place gives where source cell (x, y) lands in the output; the values are
            // only moved, never changed.
            const TilePixel at = flipped_place(f, x, y, b.w, b.h);
            out.values[size_t(at.y) * size_t(out.w) + size_t(at.x)] = b.values[size_t(y) * size_t(b.w) + size_t(x)];
        }
    return out;
}

void lay_values(Document& d, size_t place, const ValueBlock& b, int64_t x, int64_t y) {
    paint_values(d, place, x, y, b.w, b.h, b.values);
}
