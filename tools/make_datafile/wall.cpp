/*
 * Picks the wall behind doors and windows by v % 3: brick variant 1, brick variant 11, or plank
 * variant 9.
 */
#include "tools/make_datafile/wall.h"

#include "tools/make_datafile/families.h"

namespace make_datafile {

void wall_background(TileCanvas& t, int v, Rng& rng) {
    if (v % 3 == 0) {
        draw_brick(t, 1, rng);
    } else if (v % 3 == 1) {
        draw_brick(t, 11, rng);
    } else {
        draw_planks(t, 9, rng);
    }
}

}  // namespace make_datafile
