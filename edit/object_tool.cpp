/*
 * Turns the left button into object edits frame by frame. handle_object_mouse compares the button
 * with the previous frame: it calls press when the button goes down in the view and release when
 * it comes up, and between them it drags the grabbed object or marks the press as a rectangle
 * draw. press and release share ObjectTool's state: pressed, moving, drawing, the press point and
 * the grabbed object's start. Positions are map pixels, the screen position times the zoom plus
 * the view's origin.
 */
#include "edit/object_tool.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "edit/editor_state.h"
#include "edit/map_edit.h"
#include "platform/platform.h"
#include "render/object_view.h"

namespace {

bool shift() { return platform::key_held(KEY_LSHIFT) || platform::key_held(KEY_RSHIFT); }

double snapped(double v, bool free, int tile_size) {
    const double ts = tile_size;
    // Rounds to the nearest multiple of the tile size: with ts 16, 23 becomes 16 and 25 becomes
    // 32.
    return free ? v : std::round(v / ts) * ts;
}

// `reach`: kPointReach screen pixels in map pixels.
bool hits(const MapObject& o, double x, double y, double reach) {
    // A point object, with zero width and height, is hit within a square of half-side reach around
    // it; any other object is hit inside its rectangle, edges included.
    if (o.width == 0 && o.height == 0) return std::fabs(x - o.x) <= reach && std::fabs(y - o.y) <= reach;
    return x >= o.x && x <= o.x + o.width && y >= o.y && y <= o.y + o.height;
}

// The topmost object under (x, y): the last one drawn.
const MapObject* object_at(const TileMap& map, double x, double y, double reach) {
    for (auto g = map.stack.rbegin(); g != map.stack.rend(); ++g)
        if (g->visible)
            for (auto o = g->objects.rbegin(); o != g->objects.rend(); ++o)
            if (hits(*o, x, y, reach)) return &*o;
    return nullptr;
}

void press(ObjectTool& t, const TileMap& map, int32_t x, int32_t y, int zoom) {
    t.pressed = true;
    t.drawing = false;
    t.press_x = x, t.press_y = y;
    const MapObject* o = object_at(map, x, y, double(kPointReach) * zoom);
    t.moving = o != nullptr;
    if (!o) return;
    t.selected = o->id;
    t.grab_x = o->x, t.grab_y = o->y;
}

void release(EditorState& s, Document& d, int32_t x, int32_t y) {
    ObjectTool& t = s.object_tool;
    const int ts = d.map.tile_size;
    t.pressed = false;
    if (t.moving) return;  // the drag is one step, ended with the stroke
    // This catches a press that moved beyond the slop only between the last held frame and the
    // release, so it still draws a rectangle.
    if (std::max(std::abs(x - t.press_x), std::abs(y - t.press_y)) > kClickSlop * s.zoom) t.drawing = true;
    const bool free = shift();
    MapObject o;
    if (t.drawing) {
        const double x0 = snapped(std::min(t.press_x, x), free, ts), x1 = snapped(std::max(t.press_x, x), free, ts);
        const double y0 = snapped(std::min(t.press_y, y), free, ts), y1 = snapped(std::max(t.press_y, y), free, ts);
        o.x = x0, o.y = y0, o.width = x1 - x0, o.height = y1 - y0;
    } else {
        // Without Shift, a point goes to the centre of its cell: with ts 16 and press_x 37,
        // floor(37/16) is 2, so x is 32 + 8 = 40.
        o.x = free ? t.press_x : double(int(std::floor(double(t.press_x) / ts)) * ts + ts / 2.0);
        o.y = free ? t.press_y : double(int(std::floor(double(t.press_y) / ts)) * ts + ts / 2.0);
    }
    t.drawing = false;
    const int32_t id = place_object(d, std::move(o), s.current_object_layer);
    // place_object returns 0 when the map is full, and the selection then stays as it was.
    if (id != 0) t.selected = id;
}

}  // namespace

void handle_object_mouse(EditorState& s, Document& d) {
    ObjectTool& t = s.object_tool;
    const bool down = (platform::mouse_b() & 1) != 0;
    const int mx = platform::mouse_x(), my = platform::mouse_y();
    const int32_t x = s.sx + mx * s.zoom, y = s.sy + my * s.zoom;
    const bool in_view = mx >= 0 && mx <= s.view_w && my >= 0 && my <= s.view_h;
    if (down && !t.was_down && in_view) {
        press(t, d.map, x, y, s.zoom);
    } else if (down && t.pressed) {
        const int32_t dx = x - t.press_x, dy = y - t.press_y;
        if (t.moving && (dx != 0 || dy != 0)) {
            const bool free = shift();
            const int ts = d.map.tile_size;
            // Each frame places the object at its grabbed position plus the pointer's offset from
            // the press, so snapping never accumulates.
            drag_object(d, t.selected, snapped(t.grab_x + dx, free, ts), snapped(t.grab_y + dy, free, ts));
        } else if (!t.moving && std::max(std::abs(dx), std::abs(dy)) > kClickSlop * s.zoom) {
            t.drawing = true;
        }
    } else if (!down && t.pressed) {
        release(s, d, x, y);
    }
    t.was_down = down;
}

void draw_object_tool(BITMAP* target, const EditorState& s) {
    const ObjectTool& t = s.object_tool;
    if (!t.drawing) return;
    draw_object_outline(target, s.sx, s.sy, t.press_x, t.press_y, s.sx + platform::mouse_x() * s.zoom,
                        s.sy + platform::mouse_y() * s.zoom, s.zoom);
}
