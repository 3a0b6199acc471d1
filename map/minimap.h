// The whole map drawn into a screen rectangle, with the view's outline; pressing a button
// inside it moves the view.
#pragma once

#include <cstdint>

struct MiniMap {
    float x = 0, y = 0, w = 60, h = 60;  // screen rectangle
    float vx = 0, vy = 0;                // viewport box offset inside the rectangle
    float vw = 0, vh = 0;                // viewport box size, read by scroll_from_mouse

    void set_rect(int32_t x, int32_t y, int32_t w, int32_t h);
    void render_layer(int layer);
    void present();
    void draw_viewport(float sx, float sy);
    void scroll_from_mouse(int32_t* sx, int32_t* sy);
};

extern MiniMap side_minimap;
extern MiniMap overview_map;

void place_minimaps();
void run_overview(int32_t* sx, int32_t* sy, bool draw_all_layers, int current_layer);
