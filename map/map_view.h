// Draws the visible part of the map into the back buffer and moves the view a tile at a time.
#pragma once

#include <cstdint>

enum ScrollDirection { kScrollUp = 1, kScrollDown = 2, kScrollRight = 3, kScrollLeft = 4 };

void scroll_step(int32_t* sx, int32_t* sy, int direction, int amount);
void draw_layer(int32_t sx, int32_t sy, int layer);
void draw_layers(int32_t sx, int32_t sy);
void draw_solid_markers(int32_t sx, int32_t sy);
void draw_grid();
