/*
 * Keeps a view offset (sx, sy), in map pixels, within the map. The offset moves a tile at a time.
 * scroll_step is the one place that moves an offset and checks the map's edges, and scroll_toward
 * repeats it along x and then y. reachable_offsets works out, without stepping, which whole-tile
 * offsets those steps can reach from 0 at the same zoom.
 */
#include "map/scroll.h"

#include <algorithm>

#include "base/sizes.h"

namespace {

// The furthest offset the steps reach from 0 along an axis of `map_px` with the screen `span`.
int64_t reach(int64_t map_px, int64_t span, int ts) {
    // This is the overhang past the screen, rounded up to a whole tile, since a step is still
    // taken while the screen ends short of the map. For example, map 1000, span 640 and ts 32 give
    // 360, rounded up to 384.
    return map_px > span ? (map_px - span + ts - 1) / ts * ts : 0;
}

// Steps along one axis toward t while a whole tile is left to go and they move the offset.
void toward(const TileMap& map, int32_t* sx, int32_t* sy, int32_t* s, int64_t t, int less, int more, int zoom) {
    const int ts = map.tile_size;
    // The loop stops once less than a tile is left in either direction. Without the check below, a
    // step refused at the map's edge would leave the offset unchanged and loop forever.
    while (*s + int64_t(ts) <= t || *s - int64_t(ts) >= t) {
        const int32_t before = *s;
        scroll_step(map, sx, sy, *s < t ? more : less, ts, zoom);
        if (*s == before) return;
    }
}

}  // namespace

int64_t nearest_whole_tiles(int64_t v, int ts) {
    // Rounding the magnitude makes negatives mirror positives. For example, v = -48 and ts = 32
    // give (48 + 16) / 32 = 2, so the result is -64.
    const int64_t whole = ((v < 0 ? -v : v) + ts / 2) / ts * ts;
    return v < 0 ? -whole : whole;
}

void scroll_step(const TileMap& map, int32_t* sx, int32_t* sy, int direction, int amount, int zoom) {
    const int64_t map_w = int64_t(map.tile_size) * map.width;
    const int64_t map_h = int64_t(map.tile_size) * map.height;
    const int64_t screen_w = int64_t(kScreenW) * zoom, screen_h = int64_t(kScreenH) * zoom;
    switch (direction) {
        case kScrollUp:
            if (*sy > 0) *sy -= amount;
            break;
        case kScrollLeft:
            if (*sx > 0) *sx -= amount;
            break;
        case kScrollDown:
            if (*sy + screen_h < map_h) *sy += amount;
            break;
        case kScrollRight:
            if (*sx + screen_w < map_w) *sx += amount;
            break;
        default:
            break;
    }
}

void scroll_toward(const TileMap& map, int32_t* sx, int32_t* sy, int64_t tx, int64_t ty, int zoom) {
    toward(map, sx, sy, sx, tx, kScrollLeft, kScrollRight, zoom);
    toward(map, sx, sy, sy, ty, kScrollUp, kScrollDown, zoom);
}

ScrollOffsets reachable_offsets(const TileMap& map, int64_t x, int64_t y, int zoom) {
    const int ts = map.tile_size;
    const int64_t w = reach(int64_t(ts) * map.width, int64_t(kScreenW) * zoom, ts);
    const int64_t h = reach(int64_t(ts) * map.height, int64_t(kScreenH) * zoom, ts);
    return {int32_t(std::clamp<int64_t>(nearest_whole_tiles(x, ts), 0, w)),
            int32_t(std::clamp<int64_t>(nearest_whole_tiles(y, ts), 0, h))};
}
