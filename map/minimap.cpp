#include "map/minimap.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "map/tile_map.h"
#include "map/tile_sheet.h"
#include "platform/display.h"
#include "platform/platform.h"
#include "platform/stop_signal.h"
#include "ui/mouse_clicks.h"

MiniMap side_minimap;
MiniMap overview_map;

namespace {

// Float fields take part in double-precision expressions; results truncate toward zero. A box
// left from another map can put a result past int32, which is clamped rather than undefined.
int trunc_int(double v) { return int(std::clamp(v, double(INT32_MIN), double(INT32_MAX))); }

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

CanvasLayout canvas_layout(const MiniMap& m) {
    CanvasLayout c;
    c.cw = std::max(1, trunc_int(double(m.w) / tile_map.width));
    c.ch = std::max(1, trunc_int(double(m.h) / tile_map.height));
    c.step_x = sample_step(tile_map.width, c.cw, kCanvasW - trunc_int(m.x));
    c.step_y = sample_step(tile_map.height, c.ch, kCanvasH - trunc_int(m.y));
    c.cols = (tile_map.width + c.step_x - 1) / c.step_x;
    c.rows = (tile_map.height + c.step_y - 1) / c.step_y;
    return c;
}

// Moves toward zero onto a multiple of ts.
int32_t snap(int32_t v, int ts) { return v - v % ts; }

}  // namespace

void MiniMap::set_rect(int32_t x_, int32_t y_, int32_t w_, int32_t h_) {
    x = float(x_);
    y = float(y_);
    w = float(w_);
    h = float(h_);
}

void MiniMap::render_layer(int layer) {
    rectfill(buffer, trunc_int(x), trunc_int(y), trunc_int(double(x) + w), trunc_int(double(y) + h),
             kMinimapBacking);
    if (layer < 0 || layer >= tile_map.layers) return;
    const CanvasLayout c = canvas_layout(*this);
    const int ts = tile_map.tile_size;
    BITMAP* sheet = tile_sheet();
    for (int i = 0; i < c.cols; ++i)
        for (int j = 0; j < c.rows; ++j) {
            const int index = std::as_const(tile_map).cell(layer, i * c.step_x, j * c.step_y).index;
            if (!tile_on_sheet(index, ts)) continue;
            const SheetRect src = tile_source_rect(index, ts);
            masked_stretch_blit(sheet, minimap_canvas, src.left, src.top, ts, ts, trunc_int(double(x) + i * c.cw),
                                trunc_int(double(y) + j * c.ch), c.cw, c.ch);
        }
}

void MiniMap::present() {
    const CanvasLayout c = canvas_layout(*this);
    const int left = trunc_int(x), top = trunc_int(y);
    stretch_blit(minimap_canvas, buffer, left, top, c.cw * c.cols, c.ch * c.rows, left, top, trunc_int(w),
                 trunc_int(h));
}

void MiniMap::draw_viewport(float sx, float sy) {
    const double map_w = double(tile_map.tile_size) * tile_map.width;
    const double map_h = double(tile_map.tile_size) * tile_map.height;
    vx = float((sx / map_w) * w);
    vy = float((sy / map_h) * h);
    vw = float((kScreenW / map_w) * w);
    vh = float((kScreenH / map_h) * h);
    rect(buffer, trunc_int(double(x) + vx), trunc_int(double(y) + vy), trunc_int(double(x) + vx + vw),
         trunc_int(double(y) + vy + vh), kInk);
}

void MiniMap::scroll_from_mouse(int32_t* sx, int32_t* sy) {
    int mx = platform::mouse_x(), my = platform::mouse_y();
    if (mouse_held_in(trunc_int(y), trunc_int(double(y) + h), trunc_int(x), trunc_int(double(x) + w)) == 0)
        return;
    if (double(x) + w - vw < mx) mx = trunc_int(double(x) + w - vw);
    if (double(y) + h - vh < my) my = trunc_int(double(y) + h - vh);
    const int ts = tile_map.tile_size;
    const float rx = float((mx - double(x)) / w);
    *sx = snap(trunc_int(double(int64_t(ts) * tile_map.width) * rx), ts);
    const float ry = float((my - double(y)) / h);
    *sy = snap(trunc_int(double(int64_t(ts) * tile_map.height) * ry), ts);
}

void place_minimaps() {
    side_minimap.set_rect(244, 0, 74, 74);
    overview_map.set_rect(0, 0, 320, 240);
}

void run_overview(int32_t* sx, int32_t* sy, bool draw_all_layers, int current_layer) {
    while (!platform::key_held(KEY_ENTER) && !stop_requested()) {
        overview_map.scroll_from_mouse(sx, sy);
        clear_to_color(buffer, kBackground);
        clear_to_color(minimap_canvas, kBackground);
        if (draw_all_layers)
            for (int k = 0; k < tile_map.layers; ++k) overview_map.render_layer(k);
        else
            overview_map.render_layer(current_layer);
        overview_map.present();
        overview_map.draw_viewport(float(*sx), float(*sy));
        present_frame();
    }
}
