#include "render/object_view.h"

#include <cmath>
#include <vector>

#include "platform/display.h"

namespace {

constexpr int kNameInset = 2;   // the name's distance from the outline
constexpr int kMarkGap = 2;     // the selected object's second outline, this far outside

int on_screen(double map_pixel, int32_t scroll) { return int(std::floor(map_pixel)) - scroll; }

void draw_one(BITMAP* target, const MapObject& o, int32_t sx, int32_t sy, bool selected) {
    const int x = on_screen(o.x, sx), y = on_screen(o.y, sy);
    if (o.width == 0 && o.height == 0) {
        line(target, x - kPointArm, y, x + kPointArm, y, kInk);
        line(target, x, y - kPointArm, x, y + kPointArm, kInk);
        if (selected) rect(target, x - kPointArm - kMarkGap, y - kPointArm - kMarkGap, x + kPointArm + kMarkGap,
                           y + kPointArm + kMarkGap, kInk);
        textout_ex(target, font, o.name.c_str(), x + kPointArm + kNameInset, y + kPointArm + kNameInset, kInk, -1);
        return;
    }
    const int x1 = on_screen(o.x + o.width, sx), y1 = on_screen(o.y + o.height, sy);
    rect(target, x, y, x1, y1, kInk);
    if (selected) rect(target, x - kMarkGap, y - kMarkGap, x1 + kMarkGap, y1 + kMarkGap, kInk);
    textout_ex(target, font, o.name.c_str(), x + kNameInset, y + kNameInset, kInk, -1);
}

}  // namespace

void draw_objects(BITMAP* target, const TileMap& map, const ObjectIndex& index, int32_t sx, int32_t sy,
                  int32_t selected_id) {
    if (map.object_groups.empty()) return;
    static std::vector<ObjectRef> near;  // kept between frames: no allocation once grown
    // A name reaches right of its object; the margin keeps those whose name shows.
    constexpr double kMargin = 8 * 32;
    index.near(sx - kMargin, sy - kMargin, sx + kScreenW + kMargin, sy + kScreenH + kMargin, near);
    for (const ObjectRef& r : near) {
        if (r.group >= map.object_groups.size() || r.object >= map.object_groups[r.group].objects.size()) continue;
        const MapObject& o = map.object_groups[r.group].objects[r.object];
        const bool off = o.x > sx + kScreenW + kPointArm || o.y > sy + kScreenH + kPointArm ||
                         o.x + o.width + kMargin < sx || o.y + o.height + kPointArm + kMarkGap + kNameInset + 8 < sy;
        if (!off) draw_one(target, o, sx, sy, o.id == selected_id);
    }
}

void draw_object_outline(BITMAP* target, int32_t sx, int32_t sy, double x0, double y0, double x1, double y1) {
    rect(target, on_screen(x0, sx), on_screen(y0, sy), on_screen(x1, sx), on_screen(y1, sy), kInk);
}
