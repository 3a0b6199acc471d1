/*
 * Builds the texture sources used by the tile families. smooth_noise fills a tile from a random
 * lattice of cells by cells values, interpolated with smoothstep, and wraps indices so opposite
 * edges match. jittered_cells places one randomly offset point per grid square, each with a random
 * shade. nearest_cell finds the closest and second-closest of those points to a pixel, measuring
 * distance across wrapped tile edges.
 */
#include "tools/make_datafile/noise.h"

#include <cstddef>

namespace make_datafile {

Noise smooth_noise(Rng& rng, int cells) {
    std::vector<float> lattice(static_cast<size_t>(cells * cells));
    for (float& f : lattice) f = rng.unit();
    Noise n;
    // With 4 cells, step is 0.25, so pixel 5 maps to 1.25: lattice column 1, a quarter of the way
    // to column 2.
    const float step = static_cast<float>(cells) / kTile;
    for (int y = 0; y < kTile; ++y) {
        for (int x = 0; x < kTile; ++x) {
            float fx = x * step, fy = y * step;
            int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
            float tx = fx - x0, ty = fy - y0;
            // Smoothstep eases the blend weight so the noise has no visible creases at lattice
            // points.
            tx = tx * tx * (3 - 2 * tx);
            ty = ty * ty * (3 - 2 * ty);
            // The modulo wraps the lattice, so x0+1 equal to cells reads column 0 again and the
            // texture tiles.
            auto L = [&](int i, int j) { return lattice[static_cast<size_t>((j % cells) * cells + (i % cells))]; };
            float a = L(x0, y0) + (L(x0 + 1, y0) - L(x0, y0)) * tx;
            float b = L(x0, y0 + 1) + (L(x0 + 1, y0 + 1) - L(x0, y0 + 1)) * tx;
            n.v[static_cast<size_t>(y * kTile + x)] = a + (b - a) * ty;
        }
    }
    return n;
}

Cells jittered_cells(Rng& rng, int grid, float jitter) {
    Cells c;
    const float size = static_cast<float>(kTile) / grid;
    for (int j = 0; j < grid; ++j) {
        for (int i = 0; i < grid; ++i) {
            // Jitter 1 lets a point move up to half a grid square from the square's centre.
            c.x.push_back((i + 0.5f + (rng.unit() - 0.5f) * jitter) * size);
            c.y.push_back((j + 0.5f + (rng.unit() - 0.5f) * jitter) * size);
            c.shade.push_back(rng.range(0, 99));
        }
    }
    return c;
}

namespace {

float wrap_delta(float d) {
    // Taking the shorter way around the tile: on a 16-pixel tile, a difference of 10 becomes -6.
    if (d > kTile / 2.0f) d -= kTile;
    if (d < -kTile / 2.0f) d += kTile;
    return d;
}

}  // namespace

CellHit nearest_cell(const Cells& c, float px, float py) {
    // The distances start huge so the first point always becomes nearest, and with a single point
    // d2 keeps that value.
    CellHit h{0, 1e9f, 1e9f, 0, 0};
    for (size_t k = 0; k < c.x.size(); ++k) {
        float dx = wrap_delta(px - c.x[k]), dy = wrap_delta(py - c.y[k]);
        float d = dx * dx + dy * dy;
        if (d < h.d1) {
            // A new nearest point demotes the old one to second place.
            h.d2 = h.d1;
            h.d1 = d;
            h.nearest = static_cast<int>(k);
            h.dx = dx;
            h.dy = dy;
        } else if (d < h.d2) {
            h.d2 = d;
        }
    }
    return h;
}

}  // namespace make_datafile
