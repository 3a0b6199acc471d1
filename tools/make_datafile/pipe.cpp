// Tiles 375-389: pipe (sprite on a transparent background).

#include <algorithm>

#include "tools/make_datafile/families.h"

namespace make_datafile {

// Pipe pieces: straights, elbows, tees, a cross and end caps, built from which arms exist.
void draw_pipe(TileCanvas& t, int v, Rng& rng) {
    (void)rng;
    enum { N = 1, E = 2, S = 4, W = 8 };
    static const int arms[15] = {E | W, N | S, E | S, S | W, N | E, N | W,
                                 E | S | W, N | S | W, N | E | W, N | E | S, N | E | S | W,
                                 E, S, W, N};
    const int a = arms[v];
    const Ramp r = v < 10 ? PIPE : (v == 10 ? METAL : PIPE);
    static const int profile[8] = {1, 3, 5, 6, 5, 4, 3, 1};  // round shading across the pipe
    const int lo = 4, hi = 11;
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) {
            bool hband = y >= lo && y <= hi && ((x < 8 && (a & W)) || (x >= 8 && (a & E)) || (x >= lo && x <= hi));
            bool vband = x >= lo && x <= hi && ((y < 8 && (a & N)) || (y >= 8 && (a & S)) || (y >= lo && y <= hi));
            if (!hband && !vband) continue;
            int s;
            bool horizontal_here = hband && (!vband || (a & (E | W)));
            s = horizontal_here ? profile[y - lo] : profile[x - lo];
            if (hband && vband && (a & (E | W)) && (a & (N | S))) s = (profile[y - lo] + profile[x - lo]) / 2 + 1;
            t.set(x, y, C(r, s));
        }
    // Flanges: a wider collar where each arm leaves the tile, or a cap on single-arm pieces.
    auto collar_h = [&](int x0) {
        for (int x = x0; x <= x0 + 1; ++x)
            for (int y = lo - 1; y <= hi + 1; ++y) t.set(x, y, C(r, y == lo - 1 ? 6 : y == hi + 1 ? 0 : profile[std::min(std::max(y - lo, 0), 7)] + 1));
    };
    auto collar_v = [&](int y0) {
        for (int y = y0; y <= y0 + 1; ++y)
            for (int x = lo - 1; x <= hi + 1; ++x) t.set(x, y, C(r, x == lo - 1 ? 6 : x == hi + 1 ? 0 : profile[std::min(std::max(x - lo, 0), 7)] + 1));
    };
    if (a & W) collar_h(0);
    if (a & E) collar_h(14);
    if (a & N) collar_v(0);
    if (a & S) collar_v(14);
    if (v >= 11) {  // end cap: a collar and a dark opening at the tile centre
        if (a == E) { collar_h(lo); t.vline(lo, lo + 1, hi - 1, C(DARK, 0)); }
        if (a == W) { collar_h(hi - 1); t.vline(hi, lo + 1, hi - 1, C(DARK, 0)); }
        if (a == S) { collar_v(lo); t.hline(lo + 1, hi - 1, lo, C(DARK, 0)); }
        if (a == N) { collar_v(hi - 1); t.hline(lo + 1, hi - 1, hi, C(DARK, 0)); }
    }
    if (v == 10) {  // valve wheel on the cross
        t.disc(8.0f, 8.0f, 3.0f, C(RED, 4));
        t.disc(8.0f, 8.0f, 1.5f, C(RED, 6));
    }
    t.outline();
}

}  // namespace make_datafile
