/*
 * Moves the view with the wheel and the middle button. handle_view_navigation must run every
 * frame, since a wheel turn is measured as the change in mouse_z since the last call and the drag
 * follows the middle button frame by frame.
 */
#include "edit/view_navigation.h"

#include <cstdlib>

#include "edit/editor_state.h"
#include "edit/view_zoom.h"
#include "map/scroll.h"
#include "map/view_zoom.h"
#include "platform/platform.h"

namespace {

constexpr int kMiddleButton = 4;  // platform::mouse_b's bit 2

bool held(int scancode) { return platform::key_held(scancode); }

void turn_wheel(EditorState& s, const TileMap& map, int notches, int mx, int my) {
    if (held(KEY_LCONTROL)) {
        for (int n = std::abs(notches); n > 0; --n)
            zoom_view(s, map, notches > 0 ? zoomed_in(s.zoom) : zoomed_out(s.zoom), mx, my);
        return;
    }
    const bool across = held(KEY_LSHIFT) || held(KEY_RSHIFT);
    const int direction = across ? (notches > 0 ? kScrollLeft : kScrollRight) : (notches > 0 ? kScrollUp : kScrollDown);
    // Example: 3 notches at zoom 2 make 3 * 2 * 2 = 12 scroll steps.
    for (int n = std::abs(notches) * kWheelTiles * s.zoom; n > 0; --n)
        scroll_step(map, &s.sx, &s.sy, direction, map.tile_size, s.zoom);
}

void drag(EditorState& s, const TileMap& map, int mx, int my, bool in_view) {
    ViewDrag& d = s.drag;
    if (!(platform::mouse_b() & kMiddleButton)) {
        // Letting go of the middle button clears the drag, so the next press records a new start.
        d = ViewDrag();
        return;
    }
    // On the press, record whether it began over the view, where the pointer was and the offsets
    // then; a press begun outside the view never drags.
    if (!d.held) d = {true, in_view, mx, my, s.sx, s.sy};
    if (!d.active) return;
    const int ts = map.tile_size;
    // The target is the start offsets less the pointer's movement in map pixels, rounded to whole
    // tiles, so the map follows the pointer.
    scroll_toward(map, &s.sx, &s.sy, d.sx - nearest_whole_tiles(int64_t(mx - d.mouse_x) * s.zoom, ts),
                  d.sy - nearest_whole_tiles(int64_t(my - d.mouse_y) * s.zoom, ts), s.zoom);
}

}  // namespace

void handle_view_navigation(EditorState& s, const TileMap& map) {
    const int mx = platform::mouse_x(), my = platform::mouse_y();
    const bool in_view = mx >= 0 && my >= 0 && mx <= s.view_w && my <= s.view_h;
    const int notches = platform::mouse_z() - s.wheel_z;
    // wheel_z is updated even when the pointer is outside the view, so turns made there are
    // dropped rather than saved up.
    s.wheel_z = platform::mouse_z();
    if (notches != 0 && in_view) turn_wheel(s, map, notches, mx, my);
    drag(s, map, mx, my, in_view);
}
