#include "render/minimap.h"

#include <algorithm>

#include "map/tile_sheet.h"
#include "platform/display.h"

namespace {

// How the map is laid out on the canvas: blocks of cw x ch pixels, one per cell. A map with
// more cells than the canvas has room for (only possible at one pixel per cell) is sampled
// every step-th cell, so the whole map is still shown and the box and mouse stay true to it.
struct CanvasLayout {
    int cw, ch;
    int step_x, step_y;
    int cols, rows;  // cells drawn across and down
};

int sample_step(int cells, int block, int room) {
    return int64_t(cells) * block <= room ? 1 : (cells + room - 1) / room;
}

CanvasLayout canvas_layout(const MiniMap& m, const TileMap& map) {
    CanvasLayout c;
    c.cw = std::max(1, trunc_int(double(m.w) / map.width));
    c.ch = std::max(1, trunc_int(double(m.h) / map.height));
    c.step_x = sample_step(map.width, c.cw, kCanvasW - trunc_int(m.x));
    c.step_y = sample_step(map.height, c.ch, kCanvasH - trunc_int(m.y));
    c.cols = (map.width + c.step_x - 1) / c.step_x;
    c.rows = (map.height + c.step_y - 1) / c.step_y;
    return c;
}

}  // namespace

int trunc_int(double v) { return int(std::clamp(v, double(INT32_MIN), double(INT32_MAX))); }

void MiniMap::set_rect(int32_t x_, int32_t y_, int32_t w_, int32_t h_) {
    x = float(x_);
    y = float(y_);
    w = float(w_);
    h = float(h_);
}

void render_layer(const MiniMap& m, BITMAP* canvas, BITMAP* target, const TileMap& map, BITMAP* sheet,
                  int layer) {
    rectfill(target, trunc_int(m.x), trunc_int(m.y), trunc_int(double(m.x) + m.w), trunc_int(double(m.y) + m.h),
             kMinimapBacking);
    if (layer < 0 || layer >= map.layers) return;
    const CanvasLayout c = canvas_layout(m, map);
    const int ts = map.tile_size;
    for (int i = 0; i < c.cols; ++i)
        for (int j = 0; j < c.rows; ++j) {
            const int index = map.tiles[size_t(map.cell_index(layer, i * c.step_x, j * c.step_y))].index;
            if (!tile_on_sheet(index, ts)) continue;
            const SheetRect src = tile_source_rect(index, ts);
            masked_stretch_blit(sheet, canvas, src.left, src.top, ts, ts, trunc_int(double(m.x) + i * c.cw),
                                trunc_int(double(m.y) + j * c.ch), c.cw, c.ch);
        }
}

void present(const MiniMap& m, BITMAP* canvas, BITMAP* target, const TileMap& map) {
    const CanvasLayout c = canvas_layout(m, map);
    const int left = trunc_int(m.x), top = trunc_int(m.y);
    stretch_blit(canvas, target, left, top, c.cw * c.cols, c.ch * c.rows, left, top, trunc_int(m.w),
                 trunc_int(m.h));
}

void draw_viewport(MiniMap& m, BITMAP* target, const TileMap& map, float sx, float sy) {
    const double map_w = double(map.tile_size) * map.width;
    const double map_h = double(map.tile_size) * map.height;
    m.vx = float((sx / map_w) * m.w);
    m.vy = float((sy / map_h) * m.h);
    m.vw = float((kScreenW / map_w) * m.w);
    m.vh = float((kScreenH / map_h) * m.h);
    rect(target, trunc_int(double(m.x) + m.vx), trunc_int(double(m.y) + m.vy),
         trunc_int(double(m.x) + m.vx + m.vw), trunc_int(double(m.y) + m.vy + m.vh), kInk);
}
