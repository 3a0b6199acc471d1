/*
 * Decides per pixel whether a transition tile of variant v shows the inner terrain. Each border
 * lies at 8 plus a -1 to 1 wobble looked up by the coordinate along it, so a border falls on the
 * same pixels in every tile sharing it. Corners intersect two half-planes, inner corners negate an
 * outer one, opposite pairs join two, and any other v is an island.
 */
#include "tools/make_datafile/transition.h"

namespace make_datafile {

namespace {

// Small stable wobble along an edge so borders look natural yet line up between tiles.
int wobble(int a) {
    static const int w[16] = {0, 1, 1, 0, -1, 0, 1, 0, 0, -1, -1, 0, 1, 1, 0, -1};
    return w[a & 15];
}

}  // namespace

bool transition_inner(int v, int x, int y) {
    const int mid = 8;
    switch (v) {
    case 0: return y < mid + wobble(x);
    case 1: return y >= mid + wobble(x);
    case 2: return x < mid + wobble(y);
    case 3: return x >= mid + wobble(y);
    case 4: return x < mid + wobble(y) && y < mid + wobble(x);
    case 5: return x >= mid + wobble(y) && y < mid + wobble(x);
    case 6: return x < mid + wobble(y) && y >= mid + wobble(x);
    case 7: return x >= mid + wobble(y) && y >= mid + wobble(x);
    case 8: return !(x >= mid + wobble(y) && y >= mid + wobble(x));
    case 9: return !(x < mid + wobble(y) && y >= mid + wobble(x));
    case 10: return !(x < mid + wobble(y) && y < mid + wobble(x));
    case 11: return !(x >= mid + wobble(y) && y < mid + wobble(x));
    case 12: return transition_inner(4, x, y) || transition_inner(7, x, y);
    case 13: return transition_inner(5, x, y) || transition_inner(6, x, y);
    default: {
        int dx = x - 7, dy = y - 7;
        return dx * dx + dy * dy + wobble(x + y) * 4 < 26;
    }
    }
}

}  // namespace make_datafile
