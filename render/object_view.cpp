#include "render/object_view.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "map/view_zoom.h"
#include "platform/display.h"

namespace {

bool has_objects(const TileMap& map) {
    for (const Layer& l : map.stack)
        if (!l.objects.empty()) return true;
    return false;
}

constexpr int kNameInset = 2;   // the name's distance from the outline
constexpr int kMarkGap = 2;     // the selected object's second outline, this far outside
constexpr int kCharW = 8, kCharH = 8;  // the built-in font's

int on_screen(double map_pixel, int32_t scroll, int zoom) {
    return int(view_pixel(int64_t(std::floor(map_pixel)), scroll, zoom));
}

void draw_one(BITMAP* target, const MapObject& o, int32_t sx, int32_t sy, bool selected, int zoom) {
    const int x = on_screen(o.x, sx, zoom), y = on_screen(o.y, sy, zoom);
    if (o.width == 0 && o.height == 0) {
        line(target, x - kPointArm, y, x + kPointArm, y, kInk);
        line(target, x, y - kPointArm, x, y + kPointArm, kInk);
        if (selected) rect(target, x - kPointArm - kMarkGap, y - kPointArm - kMarkGap, x + kPointArm + kMarkGap,
                           y + kPointArm + kMarkGap, kInk);
        textout_ex(target, font, o.name.c_str(), x + kPointArm + kNameInset, y + kPointArm + kNameInset, kInk, -1);
        return;
    }
    const int x1 = on_screen(o.x + o.width, sx, zoom), y1 = on_screen(o.y + o.height, sy, zoom);
    rect(target, x, y, x1, y1, kInk);
    if (selected) rect(target, x - kMarkGap, y - kMarkGap, x1 + kMarkGap, y1 + kMarkGap, kInk);
    textout_ex(target, font, o.name.c_str(), x + kNameInset, y + kNameInset, kInk, -1);
}

}  // namespace

void draw_objects(BITMAP* target, const TileMap& map, const ObjectIndex& index, int32_t sx, int32_t sy,
                  int32_t view_w, int32_t view_h, int32_t selected_id, int zoom) {
    if (!has_objects(map)) return;
    static std::vector<ObjectRef> near;  // kept between frames: no allocation once grown
    // Screen pixels in map pixels: z of them each.
    const double z = zoom;
    // A name reaches right of its object: those left of the view by less than a long name's
    // width are candidates, and each is then kept only if its outline, cross or name shows.
    constexpr double kReach = 256;
    index.near(sx - kReach * z, sy - kReach * z, sx + (view_w + 1) * z, sy + (view_h + 1) * z, near);
    constexpr double kAround = kPointArm + kMarkGap;  // past a point's or outline's position
    for (const ObjectRef& r : near) {
        if (r.layer >= map.stack.size() || r.object >= map.stack[r.layer].objects.size()) continue;
        if (!map.stack[r.layer].visible) continue;
        const MapObject& o = map.stack[r.layer].objects[r.object];
        const double name_right = o.x + kAround * z + kNameInset * z + double(kCharW) * double(o.name.size()) * z;
        const double right = std::max(o.x + o.width + kAround * z, name_right);
        const double bottom = std::max(o.y + o.height, o.y + kAround * z + kNameInset * z + kCharH * z) + kAround * z;
        const bool off = o.x - kAround * z > sx + view_w * z || o.y - kAround * z > sy + view_h * z || right < sx ||
                         bottom < sy;
        if (!off) draw_one(target, o, sx, sy, o.id == selected_id, zoom);
    }
}

void draw_object_outline(BITMAP* target, int32_t sx, int32_t sy, double x0, double y0, double x1, double y1,
                         int zoom) {
    rect(target, on_screen(x0, sx, zoom), on_screen(y0, sy, zoom), on_screen(x1, sx, zoom), on_screen(y1, sy, zoom),
         kInk);
}
