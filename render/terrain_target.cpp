#include "render/terrain_target.h"

#include "base/interface_colours.h"

namespace {

constexpr int kArm = 3;  // pixels each side of the point

}  // namespace

void draw_terrain_target(BITMAP* target, int tile_size, int32_t sx, int32_t sy, int32_t px, int32_t py) {
    const int64_t x = int64_t(px) * tile_size - sx, y = int64_t(py) * tile_size - sy;
    if (x < -kArm || y < -kArm || x > target->w + kArm || y > target->h + kArm) return;
    hline(target, int(x) - kArm, int(y), int(x) + kArm, kInk);
    vline(target, int(x), int(y) - kArm, int(y) + kArm, kInk);
}
