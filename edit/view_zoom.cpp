/*
 * Changes the view's zoom while keeping the map pixel under an anchor point in place. The offsets
 * are limited to those the scroll steps can reach.
 */
#include "edit/view_zoom.h"

#include <algorithm>

#include "edit/editor_state.h"
#include "map/scroll.h"
#include "map/view_zoom.h"
#include "platform/platform.h"

void zoom_view(EditorState& s, const TileMap& map, int zoom, int ax, int ay) {
    zoom = std::min(zoom, deepest_zoom(map.tile_size));
    if (zoom == s.zoom) return;
    // Map pixel under the anchor: sx = 64, ax = 10 at zoom 2 gives px = 84; at zoom 1 the wanted
    // sx is then 74 before reachable_offsets adjusts it.
    const int64_t px = s.sx + int64_t(ax) * s.zoom, py = s.sy + int64_t(ay) * s.zoom;
    const ScrollOffsets o = reachable_offsets(map, px - int64_t(ax) * zoom, py - int64_t(ay) * zoom, zoom);
    s.sx = o.sx;
    s.sy = o.sy;
    s.zoom = zoom;
    // A drag under way restarts from the new offsets and the pointer, so it does not jump.
    if (s.drag.active) s.drag = {true, true, platform::mouse_x(), platform::mouse_y(), s.sx, s.sy};
}

void zoom_out(EditorState& s, const Document& d) {
    zoom_view(s, d.map, zoomed_out(s.zoom), s.view_w / 2, s.view_h / 2);
}

void zoom_in(EditorState& s, const Document& d) {
    zoom_view(s, d.map, zoomed_in(s.zoom), s.view_w / 2, s.view_h / 2);
}
