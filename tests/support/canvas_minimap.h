// The minimap picture drawn the way the editor first drew it, kept as the oracle for
// draw_minimap: every drawn cell's tile (a copy flipped pixel by pixel when the cell has flips)
// stretched onto a 640x480 canvas, lowest layer first, then the canvas area stretched over the
// rectangle.
#pragma once

#include <allegro.h>

#include "map/tile_map.h"
#include "render/minimap.h"

// One layer's tiles onto `canvas` at the rectangle's place, after the rectangle in `target`
// is filled with the backing colour.
void canvas_render_layer(const MiniMap& m, BITMAP* canvas, BITMAP* target, const TileMap& map, BITMAP* sheet,
                         int layer);
// The drawn canvas area stretched over the rectangle in `target`.
void canvas_present(const MiniMap& m, BITMAP* canvas, BITMAP* target, const TileMap& map);
// The whole picture as a minimap frame made it: canvas cleared, layers rendered (every one not
// hidden, or `layer` alone), presented.
void canvas_draw_minimap(const MiniMap& m, BITMAP* canvas, BITMAP* target, const TileMap& map, BITMAP* sheet,
                         bool all_layers, int layer);
