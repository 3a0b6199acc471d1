/*
 * Keeps one shared record of the left button's level and turns each release into a click that
 * lasts until end_frame_clicks. poll_mouse_clicks runs once a frame, before any click test. The
 * held test reads the buttons directly.
 */
#include "ui/mouse_clicks.h"

#include "platform/platform.h"

MouseClickState mouse_clicks;

namespace {

bool left_down() { return (platform::mouse_b() & 1) != 0; }

bool mouse_inside(int top, int bottom, int left, int right) {
    const int mx = platform::mouse_x(), my = platform::mouse_y();
    return left <= mx && mx <= right && top <= my && my <= bottom;
}

}  // namespace

void poll_mouse_clicks() {
    MouseClickState& m = mouse_clicks;
    // A change seen by the last poll is adopted only now, one poll later. The poll that sees the
    // release therefore still compares against down and raises the click.
    if (m.changed) {
        m.prev_down = left_down();
        m.changed = false;
    }
    m.down = left_down();
    if (m.down != m.prev_down) m.changed = true;
    if (m.prev_down && !m.down) m.clicked = true;
}

void reset_mouse_clicks() {
    mouse_clicks.clicked = false;
    // Clears any pending click and takes the present level as the adopted one, so the next poll
    // compares against it.
    mouse_clicks.prev_down = left_down();
}

void end_frame_clicks() { mouse_clicks.clicked = false; }

int mouse_held_in(int top, int bottom, int left, int right) {
    if (!mouse_inside(top, bottom, left, right)) return 0;
    const int b = platform::mouse_b();
    if (b & 1) return 1;
    // Right counts only while left is up, since left is tested first.
    if (b & 2) return 2;
    return 0;
}

bool mouse_clicked_in(int top, int bottom, int left, int right) {
    return mouse_inside(top, bottom, left, right) && mouse_clicks.clicked;
}
