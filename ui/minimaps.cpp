/*
 * Holds the two MiniMap globals, places them on screen, and turns a held mouse button inside one
 * of them into scroll offsets. The pointer's fraction across the minimap scales the map's size in
 * pixels, and the result is snapped down to a tile.
 */
#include "ui/minimaps.h"

#include "map/scroll.h"
#include "platform/platform.h"
#include "ui/mouse_clicks.h"

MiniMap side_minimap;
MiniMap overview_map;

namespace {

// Moves toward zero onto a multiple of ts.
int32_t snap(int32_t v, int ts) { return v - v % ts; }

}  // namespace

void place_minimaps() {
    side_minimap.set_rect(244, 0, 74, 74);
    overview_map.set_rect(0, 0, 320, 240);
}

void scroll_from_mouse(const MiniMap& m, const TileMap& map, int32_t* sx, int32_t* sy, int zoom) {
    int mx = platform::mouse_x(), my = platform::mouse_y();
    if (mouse_held_in(trunc_int(m.y), trunc_int(double(m.y) + m.h), trunc_int(m.x), trunc_int(double(m.x) + m.w)) ==
        0)
        return;
    // The pointer is pulled back so that the view box, vw by vh, stays inside the minimap. For
    // example, with x 244, w 74 and a box 20 wide, any x past 298 counts as 298.
    if (double(m.x) + m.w - m.vw < mx) mx = trunc_int(double(m.x) + m.w - m.vw);
    if (double(m.y) + m.h - m.vh < my) my = trunc_int(double(m.y) + m.h - m.vh);
    const int ts = map.tile_size;
    // For example, 16-pixel tiles, a 100-tile width and rx 0.505 give 808, which is snapped to
    // 800.
    const float rx = float((mx - double(m.x)) / m.w);
    *sx = snap(trunc_int(double(int64_t(ts) * map.width) * rx), ts);
    const float ry = float((my - double(m.y)) / m.h);
    *sy = snap(trunc_int(double(int64_t(ts) * map.height) * ry), ts);
    if (zoom == 1) return;
    // A box wider than the picture would put the offsets before the map's start.
    const ScrollOffsets o = reachable_offsets(map, *sx, *sy, zoom);
    *sx = o.sx;
    *sy = o.sy;
}
