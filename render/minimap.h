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

// Float fields take part in double-precision expressions; results truncate toward zero. A box
// left from another map can put a result past int32, which is clamped rather than undefined.
int trunc_int(double v);

// One layer's tiles into `canvas` at the rectangle's place, after the rectangle in `target`
// is filled with the backing colour.
void render_layer(const MiniMap& m, BITMAP* canvas, BITMAP* target, const TileMap& map, BITMAP* sheet,
                  int layer);
// The drawn canvas area scaled into the rectangle in `target`.
void present(const MiniMap& m, BITMAP* canvas, BITMAP* target, const TileMap& map);
// Works out, stores and outlines the viewport box for scroll offsets (sx, sy).
void draw_viewport(MiniMap& m, BITMAP* target, const TileMap& map, float sx, float sy);
