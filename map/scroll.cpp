#include "map/scroll.h"

#include "base/sizes.h"

void scroll_step(const TileMap& map, int32_t* sx, int32_t* sy, int direction, int amount) {
    const int64_t map_w = int64_t(map.tile_size) * map.width;
    const int64_t map_h = int64_t(map.tile_size) * map.height;
    switch (direction) {
        case kScrollUp:
            if (*sy > 0) *sy -= amount;
            break;
        case kScrollLeft:
            if (*sx > 0) *sx -= amount;
            break;
        case kScrollDown:
            if (*sy + kScreenH < map_h) *sy += amount;
            break;
        case kScrollRight:
            if (*sx + kScreenW < map_w) *sx += amount;
            break;
        default:
            break;
    }
}
