/*
 * Draws a small ink cross at a grid point, placed by converting the point from map pixels to
 * target pixels.
 */
#include "render/terrain_target.h"

#include "base/interface_colours.h"
#include "map/view_zoom.h"

namespace {

constexpr int kArm = 3;  // pixels each side of the point

}  // namespace

void draw_terrain_target(BITMAP* target, int tile_size, int32_t sx, int32_t sy, int32_t px, int32_t py,
                         int zoom) {
    const int64_t x = view_pixel(int64_t(px) * tile_size, sx, zoom), y = view_pixel(int64_t(py) * tile_size, sy, zoom);
    // The cross is skipped when its centre lies more than kArm pixels off the target, which also
    // keeps the int casts in range.
    if (x < -kArm || y < -kArm || x > target->w + kArm || y > target->h + kArm) return;
    hline(target, int(x) - kArm, int(y), int(x) + kArm, kInk);
    vline(target, int(x), int(y) - kArm, int(y) + kArm, kInk);
}
