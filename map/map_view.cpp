/*
 * Draws the part of the global tile_map seen from the scroll position (sx, sy), in map pixels,
 * into the back buffer, and moves that position. ViewWindow turns the position into the range of
 * cells that can be on screen and each cell's screen place, and the layer and marker drawing share
 * it. scroll_step moves the position while the screen's edge is still inside the map.
 */
#include "map/map_view.h"

#include <algorithm>
#include <utility>

#include "map/tile_map.h"
#include "map/tile_sheet.h"
#include "platform/display.h"

namespace {

// The cells that can appear on screen, and where cell (x0, y0) lands.
struct ViewWindow {
    // x0, y0 is the first cell, rx, ry the pixels of it scrolled off, x1, y1 the last cell. With
    // ts 16 and sx 40, x0 is 2, rx 8 and screen_x(2) is -8. At sx -10, x0 is 0 and screen_x(0) is
    // 10.
    int x0, y0, x1, y1, rx, ry, ts;

    ViewWindow(int32_t sx, int32_t sy) : ts(tile_map.tile_size) {
        x0 = sx / ts;
        y0 = sy / ts;
        rx = sx - x0 * ts;
        ry = sy - y0 * ts;
        // The + 1 takes in the part-shown cell at the right edge, and the min keeps x1 inside the
        // map.
        x1 = std::min(tile_map.width - 1, x0 + kScreenW / ts + 1);
        y1 = std::min(tile_map.height - 1, y0 + kScreenH / ts + 1);
    }
    int screen_x(int i) const { return (i - x0) * ts - rx; }
    int screen_y(int j) const { return (j - y0) * ts - ry; }
    // Columns and rows left of or above the map are skipped.
    int first_i() const { return std::max(x0, 0); }
    int first_j() const { return std::max(y0, 0); }
};

}  // namespace

// Widths are in 64 bits. The test uses the position before the step, and an unknown direction does
// nothing.
void scroll_step(int32_t* sx, int32_t* sy, int direction, int amount) {
    const int64_t map_w = int64_t(tile_map.tile_size) * tile_map.width;
    const int64_t map_h = int64_t(tile_map.tile_size) * tile_map.height;
    switch (direction) {
        case kScrollUp:
            if (*sy > 0) *sy -= amount;
            break;
        case kScrollLeft:
            if (*sx > 0) *sx -= amount;
            break;
        case kScrollDown:
            if (*sy + kScreenH < map_h) *sy += amount;
            break;
        case kScrollRight:
            if (*sx + kScreenW < map_w) *sx += amount;
            break;
        default:
            break;
    }
}

// A layer outside the map draws nothing, and a cell whose index is not on the sheet, such as a
// negative one, is skipped. Cells are spaced by the map's tile_size but cut and drawn at
// kViewTileSize.
void draw_layer(int32_t sx, int32_t sy, int layer) {
    if (layer < 0 || layer >= tile_map.layers) return;
    const ViewWindow win(sx, sy);
    BITMAP* sheet = tile_sheet();
    for (int i = win.first_i(); i <= win.x1; ++i)
        for (int j = win.first_j(); j <= win.y1; ++j) {
            const int index = std::as_const(tile_map).cell(layer, i, j).index;
            if (!tile_on_sheet(index, kViewTileSize)) continue;
            const SheetRect src = tile_source_rect(index, kViewTileSize);
            masked_blit(sheet, buffer, src.left, src.top, win.screen_x(i), win.screen_y(j),
                        kViewTileSize, kViewTileSize);
        }
}

void draw_layers(int32_t sx, int32_t sy) {
    for (int k = 0; k < tile_map.layers; ++k) draw_layer(sx, sy, k);
}

// Marks each cell of layer 0 whose flag 0 is set with a 3 x 3 square at its top-left.
void draw_solid_markers(int32_t sx, int32_t sy) {
    const ViewWindow win(sx, sy);
    for (int i = win.first_i(); i <= win.x1; ++i)
        for (int j = win.first_j(); j <= win.y1; ++j) {
            if (!std::as_const(tile_map).cell(0, i, j).flags[0]) continue;
            const int x = win.screen_x(i), y = win.screen_y(j);
            rectfill(buffer, x, y, x + 2, y + 2, kInk);
        }
}

// Lines start at screen pixel 0, not at the scrolled cells' edges, so they meet the cells' edges
// when the scroll is a multiple of ts.
void draw_grid() {
    const int ts = tile_map.tile_size;
    for (int x = 0; x < kScreenW; x += ts) line(buffer, x, 0, x, kScreenH, kInk);
    for (int y = 0; y < kScreenH; y += ts) line(buffer, 0, y, kScreenW, y, kInk);
}
