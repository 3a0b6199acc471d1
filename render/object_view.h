// Draws a map's objects over its view: rectangles as outlines, points as crosses, each with
// its name in the built-in font; the selected one with a second outline. Only those near the
// view are looked at. A map without objects draws nothing. At zoom 2 or 4 (map/view_zoom.h) the
// outlines and crosses lie where the zoomed view shows their map pixels; names and marks keep
// their size.
#pragma once

#include <allegro.h>

#include <cstdint>

#include "map/tile_map.h"
#include "render/object_index.h"

constexpr int kPointArm = 3;  // pixels from a point's centre to its cross's ends

// Only what can show in the view, (0, 0) to (view_w, view_h) on the target.
void draw_objects(BITMAP* target, const TileMap& map, const ObjectIndex& index, int32_t sx, int32_t sy,
                  int32_t view_w, int32_t view_h, int32_t selected_id, int zoom = 1);
// The rectangle the object tool is drawing, corner to corner in map pixels.
void draw_object_outline(BITMAP* target, int32_t sx, int32_t sy, double x0, double y0, double x1, double y1,
                         int zoom = 1);
