// The whole map drawn into a screen rectangle, with an outline of the part the view shows.
#pragma once

#include <allegro.h>

#include <cstdint>

#include "map/tile_map.h"

struct MiniMap {
    float x = 0, y = 0, w = 60, h = 60;  // screen rectangle
    float vx = 0, vy = 0;                // viewport box offset inside the rectangle
    float vw = 0, vh = 0;                // viewport box size, read by scroll_from_mouse

    void set_rect(int32_t x, int32_t y, int32_t w, int32_t h);
};

// The picture is laid out as on a canvas of this size, at the rectangle's own position: one
// block of cw x ch pixels per cell, that area then stretched over the rectangle.
constexpr int kCanvasW = 640;
constexpr int kCanvasH = 480;

// A map with more cells than the canvas has room for (only possible at one pixel per cell) is
// sampled every step-th cell, so the whole map is still shown and the box and mouse stay true.
struct MiniMapLayout {
    int cw, ch;          // block size
    int step_x, step_y;  // cells between two drawn ones
    int cols, rows;      // cells drawn across and down
};

MiniMapLayout minimap_layout(const MiniMap& m, const TileMap& map);

// Float fields take part in double-precision expressions; results truncate toward zero. A box
// left from another map can put a result past int32, which is clamped rather than undefined.
int trunc_int(double v);

// Fills the rectangle (both corners inside) with the backing colour, then draws the picture
// of every layer not hidden, or of `layer` alone (map/shown_layers), each cell with its
// flips, over the rectangle less its right column and bottom row.
// `target` is an 8-bit memory bitmap; its clipping rectangle is kept, and at most 1024 pixels
// across and down are drawn.
void draw_minimap(const MiniMap& m, BITMAP* target, const TileMap& map, BITMAP* sheet, bool all_layers,
                  int layer);
// Works out, stores and outlines the viewport box for scroll offsets (sx, sy): the whole
// screen's span, zoom times as wide and high at zoom 2 or 4 (map/view_zoom.h), where the box is
// kept inside the rectangle.
void draw_viewport(MiniMap& m, BITMAP* target, const TileMap& map, float sx, float sy, int zoom = 1);
