// make_datafile: writes the editor's Allegro 4 datafile without linking Allegro.
//
//   make_datafile data.dat
//
// Object 0 is the tile sheet ("BMP ", 8-bit, 480x256: 30 columns x 16 rows of 16x16 tiles,
// tile i at left 16*(i%30), top 16*(i/30)); object 1 is its 256-entry palette ("PAL ").
// Both carry a NAME property. The output is the same bytes on every run: all variation
// comes from a seeded generator and only integer / basic float arithmetic is used.
//
// The file is written beside the target and renamed into place, so a failed run never leaves
// a half-written datafile behind.

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "formats/datafile_writer.h"
#include "map/atomic_file.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Sheet geometry
// ---------------------------------------------------------------------------------------------

constexpr int kTile = 16;
constexpr int kColumns = 30;
constexpr int kRows = 16;
// kSheetWidth and kSheetHeight come from the datafile writer header. This fails the build unless
// 30 columns and 16 rows of 16-pixel tiles fill the sheet exactly: 30*16 = 480 and 16*16 = 256.
static_assert(kSheetWidth == kColumns * kTile && kSheetHeight == kRows * kTile);
constexpr int kTileCount = kColumns * kRows;    // 480
// Family f fills tiles 15f..15f+14. Family 0 therefore sits at columns 0..14 of row 0, family 1 at
// columns 15..29, and family 2 starts row 1.
constexpr int kFamilyWidth = kColumns / 2;      // each family fills half a row: 15 tiles

// ---------------------------------------------------------------------------------------------
// Palette layout
// ---------------------------------------------------------------------------------------------

// Indices the editor draws its own interface with. No tile pixel ever uses them, so the UI
// stays readable over any map and a screenshot pixel of these colours is never a tile.
constexpr uint8_t kTransparent = 0;      // magenta; the editor skips it when drawing sprites
constexpr uint8_t kPanel = 16;           // grey-blue panel fill
constexpr uint8_t kMinimapBacking = 250; // dark red behind the minimap
constexpr uint8_t kBackground = 253;     // dark neutral behind the map
constexpr uint8_t kInk = 255;            // white text / grid lines
// Spare interface colours, also kept out of the tiles.
constexpr uint8_t kUiHighlight = 249;
constexpr uint8_t kUiPanelLight = 251;
constexpr uint8_t kUiSelection = 252;
constexpr uint8_t kUiInkDim = 254;

// Tile colours: a neutral grey ramp in 1..15, then 29 ramps of 8 shades (dark to light) in
// 17..248.
constexpr int kGreyFirst = 1;
constexpr int kGreyCount = 15;
// Shade s of ramp r is palette index 17 + 8r + s. The last ramp, SAPPHIRE (28), ends at 17 + 224 +
// 7 = 248, just below the spare UI colours.
constexpr int kRampFirst = 17;
constexpr int kShades = 8;

// The order of the enum fixes each ramp's block of palette indices. kRampEnds must list the ramps
// in the same order, one entry each, and kRampCount ends up as 29.
enum Ramp {
    GRASS, LEAF, DIRT, WOOD, SAND, WATER, ICE, STONE, COBBLE, BRICK,
    ROOF, LAVA, GOLD, SNOW, METAL, PURPLE, RED, PIPE, DARK, COPPER,
    MOSS, TEAL, SLATE, CREAM, OLIVE, GLASS, PINK, LIME, SAPPHIRE,
    kRampCount
};
// 17 + 29*8 - 1 = 248, so the ramps end one index before kUiHighlight (249).
static_assert(kRampFirst + kRampCount * kShades - 1 < kUiHighlight, "ramps overlap UI colours");

// Components are 6-bit palette values. palette_distinct rejects any outside 0..63.
struct Rgb {
    int r, g, b;
};

struct RampEnds {
    Rgb dark, light;
};

// Endpoints of each ramp in 6-bit components. The lightest snow is 62,62,63 so it never
// equals the white ink.
constexpr RampEnds kRampEnds[kRampCount] = {
    {{5, 16, 4}, {36, 56, 14}},    // GRASS
    {{3, 11, 6}, {26, 46, 16}},    // LEAF: darker foliage
    {{13, 7, 4}, {46, 32, 19}},    // DIRT
    {{15, 7, 3}, {55, 38, 19}},    // WOOD
    {{33, 25, 12}, {62, 58, 41}},  // SAND
    {{3, 7, 23}, {26, 44, 61}},    // WATER
    {{17, 31, 45}, {53, 61, 63}},  // ICE
    {{11, 11, 13}, {50, 50, 49}},  // STONE
    {{14, 12, 10}, {48, 44, 37}},  // COBBLE: warm grey
    {{19, 5, 4}, {56, 26, 18}},    // BRICK
    {{23, 8, 3}, {61, 34, 17}},    // ROOF: terracotta
    {{31, 3, 0}, {63, 60, 14}},    // LAVA
    {{25, 14, 1}, {63, 61, 26}},   // GOLD
    {{33, 38, 47}, {62, 62, 63}},  // SNOW
    {{9, 12, 17}, {49, 53, 59}},   // METAL: blue steel
    {{13, 4, 21}, {53, 35, 62}},   // PURPLE
    {{25, 2, 4}, {63, 31, 30}},    // RED
    {{2, 15, 5}, {31, 62, 30}},    // PIPE: bright green
    {{2, 1, 1}, {17, 13, 11}},     // DARK: outlines and deep shadow
    {{21, 8, 2}, {61, 39, 21}},    // COPPER
    {{9, 15, 7}, {37, 45, 26}},    // MOSS
    {{0, 15, 17}, {21, 61, 56}},   // TEAL
    {{8, 10, 21}, {35, 41, 55}},   // SLATE
    {{37, 31, 19}, {63, 61, 51}},  // CREAM
    {{13, 13, 3}, {45, 45, 19}},   // OLIVE
    {{13, 25, 37}, {45, 57, 62}},  // GLASS
    {{31, 8, 21}, {63, 41, 55}},   // PINK
    {{15, 27, 2}, {51, 62, 21}},   // LIME
    {{4, 4, 27}, {31, 37, 63}},    // SAPPHIRE
};

using Palette = std::array<Rgb, 256>;

// Integer interpolation rounded to nearest by adding steps/2 before the division. Step 0 returns a
// and step == steps returns b exactly. Example: a=5, b=36, step 3 of 7 gives (20 + 108 + 3) / 7 =
// 18, the nearest integer to 18.29.
int lerp_component(int a, int b, int step, int steps) {
    return (a * (steps - step) + b * step + steps / 2) / steps;
}

// Every index 0..255 is assigned below: 0, the greys in 1..15, the panel at 16, the ramps in
// 17..248 and the UI colours in 249..255. No entry keeps the zero-initialised black.
Palette build_palette() {
    Palette pal{};
    pal[kTransparent] = {63, 0, 63};
    for (int k = 0; k < kGreyCount; ++k) {
        int v = 2 + 4 * k;  // 2..58: never white, never the dark background
        pal[kGreyFirst + k] = {v, v, v};
    }
    pal[kPanel] = {20, 22, 28};
    for (int r = 0; r < kRampCount; ++r) {
        const RampEnds& e = kRampEnds[r];
        for (int s = 0; s < kShades; ++s) {
            // Shade 0 is the dark end and shade 7 the light end, with 7 equal steps between them.
            // GRASS shade 3 has red (5*4 + 36*3 + 3) / 7 = 18.
            pal[kRampFirst + r * kShades + s] = {
                lerp_component(e.dark.r, e.light.r, s, kShades - 1),
                lerp_component(e.dark.g, e.light.g, s, kShades - 1),
                lerp_component(e.dark.b, e.light.b, s, kShades - 1)};
        }
    }
    // The interface colours occupy 249..255, outside every ramp. palette_distinct later rejects
    // any of them that equals a tile colour.
    pal[kUiHighlight] = {63, 52, 0};
    pal[kMinimapBacking] = {40, 8, 8};
    pal[kUiPanelLight] = {32, 34, 42};
    pal[kUiSelection] = {10, 40, 63};
    pal[kBackground] = {10, 12, 16};
    pal[kUiInkDim] = {44, 45, 51};
    pal[kInk] = {63, 63, 63};
    return pal;
}

// A shade of a ramp; out-of-range shades clamp so shading arithmetic can't leave the ramp.
uint8_t C(Ramp r, int shade) {
    // Clamping lets callers write base + offset freely. C(GRASS, 9) becomes shade 7 (index 24),
    // and C(WATER, -1) becomes shade 0 (17 + 40 = 57).
    if (shade < 0) shade = 0;
    if (shade >= kShades) shade = kShades - 1;
    return static_cast<uint8_t>(kRampFirst + r * kShades + shade);
}

// Neutral grey 0..14 (dark to light).
uint8_t Grey(int k) {
    // Out-of-range steps clamp to the ends of the grey ramp, so Grey(13) is palette index 14 and
    // Grey(20) is index 15.
    if (k < 0) k = 0;
    if (k >= kGreyCount) k = kGreyCount - 1;
    return static_cast<uint8_t>(kGreyFirst + k);
}

// DARK is ramp 18, so this is index 17 + 144 = 161. It is computed at start-up and used as
// outline's default colour.
const uint8_t kOutline = C(DARK, 0);

// ---------------------------------------------------------------------------------------------
// Deterministic randomness
// ---------------------------------------------------------------------------------------------

class Rng {
public:
    // The seed is mixed by a multiply-add modulo 2^32. A zero state would make xorshift return
    // zero forever, so it becomes 1. The first four outputs are thrown away before the generator
    // is used.
    explicit Rng(uint32_t seed) : s_(seed * 0x9E3779B1u + 0x7F4A7C15u) {
        if (s_ == 0) s_ = 1;
        for (int i = 0; i < 4; ++i) next();
    }
    uint32_t next() {  // xorshift32
        // The three shift-and-xor steps map every nonzero state to another nonzero state.
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return s_;
    }
    // Inclusive on both ends and needs hi >= lo. range(0, 15) is next() % 16, and range(-2, 2) is
    // -2 + next() % 5.
    int range(int lo, int hi) { return lo + static_cast<int>(next() % static_cast<uint32_t>(hi - lo + 1)); }
    // True when a 0..99 draw falls below percent: chance(0) is false, chance(100) is true, and
    // each call uses one draw.
    bool chance(int percent) { return static_cast<int>(next() % 100) < percent; }
    // Keeps the top 24 bits and scales them by 2^-24, giving values in [0, 1) that a float holds
    // exactly.
    float unit() { return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f); }

private:
    uint32_t s_;
};

// Smooth value noise over one tile, wrapping at the edges so textures tile seamlessly.
struct Noise {
    // 256 values stored row by row, index y*16 + x.
    std::array<float, kTile * kTile> v{};
    // Masking with 15 wraps the coordinates. at(-1, y) reads column 15, and lava's at(x + v, y)
    // wraps past the right edge.
    float at(int x, int y) const { return v[((y & 15) << 4) | (x & 15)]; }
};

// Fills a cells x cells lattice with random values, then interpolates it smoothly over the tile.
// It takes cells*cells draws from rng, which moves the state every later draw in the same tile
// sees. With cells = 4 the step is 0.25, so pixel x = 6 lies halfway between lattice columns 1 and
// 2.
Noise smooth_noise(Rng& rng, int cells) {
    std::vector<float> lattice(static_cast<size_t>(cells * cells));
    for (float& f : lattice) f = rng.unit();
    Noise n;
    const float step = static_cast<float>(cells) / kTile;
    for (int y = 0; y < kTile; ++y) {
        for (int x = 0; x < kTile; ++x) {
            float fx = x * step, fy = y * step;
            int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
            float tx = fx - x0, ty = fy - y0;
            // Smoothstep weights t*t*(3 - 2t) flatten the slope at lattice points, so cell borders
            // do not show as creases.
            tx = tx * tx * (3 - 2 * tx);
            ty = ty * ty * (3 - 2 * ty);
            // Lattice indices wrap modulo cells, so the last pixel column blends toward column 0
            // and the noise tiles seamlessly. For cells = 4, x0 = 3 reads column 0 as its right
            // neighbour.
            auto L = [&](int i, int j) { return lattice[static_cast<size_t>((j % cells) * cells + (i % cells))]; };
            float a = L(x0, y0) + (L(x0 + 1, y0) - L(x0, y0)) * tx;
            float b = L(x0, y0 + 1) + (L(x0 + 1, y0 + 1) - L(x0, y0 + 1)) * tx;
            n.v[static_cast<size_t>(y * kTile + x)] = a + (b - a) * ty;
        }
    }
    return n;
}

// Jittered cell points for stone / crust patterns, with wrap-around distances.
struct Cells {
    // Parallel arrays with one entry per point. Point k belongs to grid cell (k % grid, k / grid).
    std::vector<float> x, y;
    std::vector<int> shade;
};

// Places one point per grid cell, at the cell centre moved by up to jitter/2 of a cell on each
// axis. jitter 1.0 can reach the cell edge. Each point takes three draws in order: x, y, then a
// shade of 0..99. Example: grid 3 gives size 5.33, so cell i = 1 with unit() = 0.5 puts x at 1.5 *
// 5.33 = 8.
Cells jittered_cells(Rng& rng, int grid, float jitter) {
    Cells c;
    const float size = static_cast<float>(kTile) / grid;
    for (int j = 0; j < grid; ++j) {
        for (int i = 0; i < grid; ++i) {
            c.x.push_back((i + 0.5f + (rng.unit() - 0.5f) * jitter) * size);
            c.y.push_back((j + 0.5f + (rng.unit() - 0.5f) * jitter) * size);
            c.shade.push_back(rng.range(0, 99));
        }
    }
    return c;
}

float wrap_delta(float d) {
    if (d > kTile / 2.0f) d -= kTile;
    if (d < -kTile / 2.0f) d += kTile;
    return d;
}

// Nearest and second-nearest cell (squared distances) for a pixel centre.
struct CellHit {
    // Index into the Cells arrays of the closest point.
    int nearest;
    // Squared distances to the closest and second-closest points.
    float d1, d2;
    float dx, dy;  // offset from the nearest cell centre
};

// One pass keeps the two smallest squared distances. When a point beats the nearest, the old
// nearest drops to second. Both start at 1e9, so the first point always wins. Every caller uses
// grid >= 2, so at least four points exist and d2 is a real distance.
CellHit nearest_cell(const Cells& c, float px, float py) {
    CellHit h{0, 1e9f, 1e9f, 0, 0};
    for (size_t k = 0; k < c.x.size(); ++k) {
        float dx = wrap_delta(px - c.x[k]), dy = wrap_delta(py - c.y[k]);
        float d = dx * dx + dy * dy;
        if (d < h.d1) {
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

// ---------------------------------------------------------------------------------------------
// One 16x16 tile and the drawing primitives the families share
// ---------------------------------------------------------------------------------------------

struct Tile {
    // Row-major pixels, index y*16 + x. Value 0 is kTransparent, so a new Tile is empty.
    std::array<uint8_t, kTile * kTile> px{};  // starts fully transparent

    static bool inside(int x, int y) { return x >= 0 && y >= 0 && x < kTile && y < kTile; }
    // Off-tile reads return transparent, so neighbour tests at the border treat the outside as
    // empty.
    uint8_t get(int x, int y) const { return inside(x, y) ? px[static_cast<size_t>(y * kTile + x)] : kTransparent; }
    bool solid(int x, int y) const { return get(x, y) != kTransparent; }
    // Writes outside the tile are silently dropped, so shapes may run off the edge without checks.
    void set(int x, int y, uint8_t c) {
        if (inside(x, y)) px[static_cast<size_t>(y * kTile + x)] = c;
    }
    void fill(uint8_t c) { px.fill(c); }
    // Corners are inclusive. A reversed range such as x0 > x1 draws nothing.
    void rect(int x0, int y0, int x1, int y1, uint8_t c) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) set(x, y, c);
    }
    void hline(int x0, int x1, int y, uint8_t c) { rect(x0, y, x1, y, c); }
    void vline(int x, int y0, int y1, uint8_t c) { rect(x, y0, x, y1, c); }
    // Integer error-term stepping that includes both endpoints. Each step moves along x, along y
    // or both, depending on the sign of the doubled error.
    void line(int x0, int y0, int x1, int y1, uint8_t c) {
        int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
        int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
        int err = dx + dy;
        for (;;) {
            set(x0, y0, c);
            if (x0 == x1 && y0 == y1) break;
            int e2 = 2 * err;
            if (e2 >= dy) { err += dy; x0 += sx; }
            if (e2 <= dx) { err += dx; y0 += sy; }
        }
    }
    // Pixels whose centre lies inside the ellipse.
    void ellipse(float cx, float cy, float rx, float ry, uint8_t c) {
        for (int y = 0; y < kTile; ++y)
            for (int x = 0; x < kTile; ++x) {
                float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
                if (dx * dx + dy * dy <= 1.0f) set(x, y, c);
            }
    }
    void disc(float cx, float cy, float r, uint8_t c) { ellipse(cx, cy, r, r, c); }
    // Dark rim around every sprite shape, the usual look of 2D game sprites. Gaps of one or
    // two pixels between parts (ladder rungs, fence bars) are left open so they don't fill
    // up with outline.
    void outline(uint8_t c = kOutline) {
        // Reads from a snapshot so outline pixels set in this pass do not count as solid for later
        // pixels. Without it the rim would keep growing across the tile.
        Tile src = *this;
        // Solid one or two steps away in the given direction.
        auto near = [&](int x, int y, int dx, int dy) { return src.solid(x + dx, y + dy) || src.solid(x + 2 * dx, y + 2 * dy); };
        for (int y = 0; y < kTile; ++y)
            for (int x = 0; x < kTile; ++x) {
                if (src.solid(x, y)) continue;
                // Only empty pixels that touch a solid pixel edge-on can become rim.
                if (!(src.solid(x - 1, y) || src.solid(x + 1, y) || src.solid(x, y - 1) || src.solid(x, y + 1))) continue;
                // An empty pixel with solid within two steps on both the left and the right, or
                // both above and below, stays open. In a one-row gap between rungs at rows y and y
                // + 2, row y + 1 is not outlined.
                bool narrow = (near(x, y, -1, 0) && near(x, y, 1, 0)) || (near(x, y, 0, -1) && near(x, y, 0, 1));
                if (!narrow) set(x, y, c);
            }
    }
    // Recolours the opaque pixels of one ramp with light from the top-left.
    void bevel_sprite(Ramp r, int base) {
        // Every opaque pixel, whatever its colour, becomes a shade of r, so callers draw details
        // such as spines or carving afterwards. Shades run from base - 2 to base + 2. A pixel with
        // empty left and empty top-left neighbours and solid right and lower neighbours gets base
        // + 2. A lone pixel nets +2 - 2 = base.
        Tile src = *this;
        for (int y = 0; y < kTile; ++y)
            for (int x = 0; x < kTile; ++x) {
                if (!src.solid(x, y)) continue;
                int s = base;
                if (!src.solid(x - 1, y) || !src.solid(x, y - 1)) s += 1;
                if (!src.solid(x - 1, y - 1)) s += 1;
                if (!src.solid(x + 1, y) || !src.solid(x, y + 1)) s -= 1;
                if (!src.solid(x + 1, y + 1)) s -= 1;
                set(x, y, C(r, s));
            }
    }
};

// Light from the top-left on a sphere: -2 (shadowed) .. +2 (highlight).
int sphere_light(float x, float y, float cx, float cy, float r) {
    // Offsets are normalised by the radius. d is the dot product with a light coming from the
    // upper-left, and rim is the squared distance from the centre.
    float nx = (x + 0.5f - cx) / r, ny = (y + 0.5f - cy) / r;
    float d = -(nx + ny) * 0.7071f;  // dot with the light direction
    float rim = nx * nx + ny * ny;
    // The centre gets 0. A pixel at (-0.5, -0.5) has d = 0.71 and gets +2. A pixel at (0.7, 0.7)
    // has d = -0.99 and gets -1, then -2 from the rim rule below.
    int s = d > 0.55f ? 2 : d > 0.15f ? 1 : d > -0.35f ? 0 : -1;
    // Only the rim away from the light is darkened, so the lit edge keeps its highlight.
    if (rim > 0.8f && d < 0.2f) s -= 1;
    return s;
}

// Shaded ellipse of a ramp: the building block of bushes, canopies, rocks and coins.
void shaded_ellipse(Tile& t, float cx, float cy, float rx, float ry, Ramp r, int base) {
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) {
            float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
            if (dx * dx + dy * dy > 1.0f) continue;
            // The ellipse coordinates are stretched onto a circle of radius max(rx, ry), so
            // sphere_light shades the shape as if it were round. The -0.5 cancels the +0.5 that
            // sphere_light adds.
            float rr = rx > ry ? rx : ry;
            t.set(x, y, C(r, base + sphere_light(cx + dx * rr - 0.5f, cy + dy * rr - 0.5f, cx, cy, rr)));
        }
}

// Random pixels of a shade over the opaque area, for texture.
void sprinkle(Tile& t, Rng& rng, int count, uint8_t c) {
    // Count is a number of attempts: hits on transparent pixels change nothing. Each attempt uses
    // two draws even when it misses.
    for (int i = 0; i < count; ++i) {
        int x = rng.range(0, 15), y = rng.range(0, 15);
        if (t.solid(x, y)) t.set(x, y, c);
    }
}

// Noisy ground: shade chosen from smooth noise plus per-pixel grain.
void ground(Tile& t, Rng& rng, Ramp r, int base, int cells, int grain_percent) {
    Noise n = smooth_noise(rng, cells);
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) {
            float v = n.at(x, y);
            // Noise below 0.3 gives base - 1, above 0.68 gives base + 1, otherwise base. Grain
            // then moves the pixel one more step with probability grain_percent.
            int s = base + (v > 0.68f ? 1 : 0) - (v < 0.3f ? 1 : 0);
            // The coin flip only happens when grain hits, so the number of draws per tile depends
            // on the outcomes.
            if (rng.chance(grain_percent)) s += rng.chance(50) ? 1 : -1;
            t.set(x, y, C(r, s));
        }
}

// A little 2-3 pixel pebble with a highlight.
void pebble(Tile& t, int x, int y, Ramp r, int base) {
    // Uses a 2x2 block lit from top-left (base + 2) to bottom-right (base - 1), with a DARK shadow
    // pixel under the right column. The shape spans three rows.
    t.set(x, y, C(r, base + 2));
    t.set(x + 1, y, C(r, base + 1));
    t.set(x, y + 1, C(r, base));
    t.set(x + 1, y + 1, C(r, base - 1));
    t.set(x + 1, y + 2, C(DARK, 2));
}

// A wandering crack line.
void crack(Tile& t, Rng& rng, int x, int y, int length, uint8_t dark, uint8_t light) {
    // Takes length steps, each down with 55% chance or else sideways. The sideways direction flips
    // with 20% chance per step. A light of 0, the transparent index, means no highlight pixel.
    int dx = rng.chance(50) ? 1 : -1;
    for (int i = 0; i < length; ++i) {
        t.set(x, y, dark);
        if (light) t.set(x + 1, y + 1, light);
        if (rng.chance(55)) y += 1; else x += dx;
        if (rng.chance(20)) dx = -dx;
    }
}

// ---------------------------------------------------------------------------------------------
// Ground families (opaque)
// ---------------------------------------------------------------------------------------------

void draw_grass(Tile& t, int v, Rng& rng) {
    // v >= 10 gives base 2. Otherwise the base is 3, or 4 when v % 3 == 2: v = 5 gives 4 and v = 4
    // gives 3.
    const int base = v >= 10 ? 2 : 3 + (v % 3 == 2 ? 1 : 0);
    ground(t, rng, GRASS, base, 4, 18);
    // Blades: a bright tip over a darker root, the classic top-down grass look.
    int blades = 6 + (v % 5) * 2 + (v >= 10 ? 6 : 0);
    for (int i = 0; i < blades; ++i) {
        int x = rng.range(0, 15), y = rng.range(1, 14);
        t.set(x, y, C(GRASS, base + 3));
        t.set(x, y + 1, C(GRASS, base + 2));
        t.set(x + (rng.chance(50) ? 1 : -1), y + 1, C(GRASS, base + 1));
        // The root sits two rows under the tip at base - 2, so each blade reads as bright over
        // dark.
        t.set(x, y + 2, C(GRASS, base - 2));
    }
    if (v % 5 == 3) {  // a few tiny flowers in the lawn
        static const Ramp petals[] = {GOLD, CREAM, PINK, SAPPHIRE};
        int n = rng.range(2, 4);
        for (int i = 0; i < n; ++i) {
            int x = rng.range(1, 14), y = rng.range(1, 14);
            // Petal colour cycles with v / 5 and the flower index, so v = 3 starts at GOLD and v =
            // 8 at CREAM.
            Ramp p = petals[(v / 5 + i) % 4];
            t.set(x, y, C(p, 6));
            t.set(x + 1, y, C(p, 4));
            t.set(x, y + 1, C(p, 3));
        }
    }
    if (v % 5 == 4) {  // pebbles
        // Pebble positions are kept at most 13 across and 12 down, so the three-row pebble stays
        // inside the tile.
        for (int i = 0; i < 2; ++i) pebble(t, rng.range(1, 13), rng.range(1, 12), STONE, 4);
    }
}

void draw_dirt(Tile& t, int v, Rng& rng) {
    const int base = 3 + (v % 2);
    ground(t, rng, DIRT, base, 4, 25);
    if (v >= 10) {  // tilled field: furrows with a lit ridge
        // Row y is a dark furrow when (y + phase) % 4 == 0 and a lit ridge when it equals 1. Each
        // lit ridge pixel is drawn with a 70% chance.
        int phase = v % 4;
        for (int y = 0; y < kTile; ++y) {
            int k = (y + phase) % 4;
            for (int x = 0; x < kTile; ++x) {
                if (k == 0) t.set(x, y, C(DIRT, base - 2));
                if (k == 1 && rng.chance(70)) t.set(x, y, C(DIRT, base + 2));
            }
        }
        if (v >= 13) {  // seedlings in the rows
            for (int i = 0; i < 5; ++i) {
                // (y + phase) % 4 works out to 1 here, so each seedling starts on a lit ridge row.
                int x = rng.range(1, 14), y = ((rng.range(0, 3) * 4 + 5 - phase) & 15);
                t.set(x, y, C(GRASS, 6));
                t.set(x, y + 1, C(GRASS, 4));
            }
        }
        // Tilled variants stop here, before the sprinkles, pebbles and cracks used by plain dirt.
        return;
    }
    sprinkle(t, rng, 10, C(DIRT, base - 2));
    sprinkle(t, rng, 8, C(DIRT, base + 2));
    // One to five pebbles, counted by v % 5.
    int pebbles = (v % 5) + 1;
    for (int i = 0; i < pebbles; ++i) pebble(t, rng.range(0, 13), rng.range(0, 12), v % 2 ? COBBLE : STONE, 3);
    // Only variants 5..9 get a crack, since tilled variants returned above.
    if (v >= 5) crack(t, rng, rng.range(2, 12), rng.range(0, 4), 9, C(DIRT, 0), 0);
}

void draw_sand(Tile& t, int v, Rng& rng) {
    // Only two noise cells, so the shading varies broadly across the tile.
    ground(t, rng, SAND, 4, 2, 20);
    // Wind ripples: wavy bands whose shape repeats every 16 pixels so tiles join up.
    static const int wave[16] = {0, 0, 1, 1, 2, 2, 2, 1, 1, 0, 0, -1, -1, -2, -2, -1};
    int spacing = 4 + (v % 3), phase = v;
    // Variants 12..14 are flat sand with footprints; draw_shore uses variant 12 as its sand.
    if (v < 12) {
        for (int x = 0; x < kTile; ++x)
            for (int y = 0; y < kTile; ++y) {
                // The outer "+ spacing) % spacing" keeps k non-negative, since wave and C++'s %
                // can give negatives. Example: x = 13, phase 0, y 0, spacing 4 gives -2 % 4 = -2,
                // then (-2 + 4) % 4 = 2, so no band.
                int k = ((y + wave[(x + phase) & 15] + phase) % spacing + spacing) % spacing;
                if (k == 0) t.set(x, y, C(SAND, 2));
                else if (k == 1) t.set(x, y, C(SAND, 6));
            }
    }
    sprinkle(t, rng, 6, C(SAND, 1));
    if (v % 4 == 1) {  // a shell
        int x = rng.range(2, 12), y = rng.range(2, 12);
        t.rect(x, y, x + 2, y + 1, C(PINK, 6));
        t.set(x + 1, y + 1, C(PINK, 4));
        t.hline(x, x + 2, y + 2, C(SAND, 1));
    }
    if (v % 4 == 3) pebble(t, rng.range(1, 12), rng.range(1, 12), COBBLE, 4);
    if (v >= 12) {  // footprints across flat sand
        for (int i = 0; i < 3; ++i) {
            // The three prints zig-zag down the tile, shifted right by v - 12 (0..2) so each flat
            // variant differs.
            int x = 3 + (i % 2) * 6 + (v - 12), y = 1 + i * 5;
            t.rect(x, y, x + 1, y + 2, C(SAND, 2));
            t.set(x, y + 3, C(SAND, 3));
        }
    }
}

void draw_water(Tile& t, int v, Rng& rng) {
    // Variants 10..14 are deep water with a darker base and fewer crests.
    const bool deep = v >= 10;
    const int base = deep ? 1 : 3;
    Noise n = smooth_noise(rng, 4);
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) {
            float f = n.at(x, y);
            // Noise above 0.62 or below 0.25 moves the shade one step up or down.
            t.set(x, y, C(WATER, base + (f > 0.62f ? 1 : 0) - (f < 0.25f ? 1 : 0)));
        }
    // Wave crests: little arcs, shifted per variant like frames of an animation.
    int waves = deep ? 3 : 5;
    for (int i = 0; i < waves; ++i) {
        // Shifting by 2v and wrapping with & 15 moves the crests across the tile from variant to
        // variant.
        int x = (rng.range(0, 15) + v * 2) & 15, y = rng.range(1, 14);
        t.set(x, y, C(WATER, base + 2));
        t.set((x + 1) & 15, y - 1, C(WATER, base + 4));
        t.set((x + 2) & 15, y - 1, C(WATER, base + 4));
        t.set((x + 3) & 15, y, C(WATER, base + 2));
        // The shade base - 1 under the crest's middle forms the trough.
        t.set((x + 1) & 15, y, C(WATER, base - 1));
        t.set((x + 2) & 15, y, C(WATER, base - 1));
    }
    for (int i = 0; i < 3; ++i) t.set(rng.range(0, 15), rng.range(0, 15), C(ICE, 7));  // glints
    if (v >= 12) {  // lily pad with a notch
        float cx = rng.range(5, 10) + 0.5f, cy = rng.range(5, 10) + 0.5f;
        shaded_ellipse(t, cx, cy, 4.0f, 3.0f, GRASS, 4);
        // The notch is drawn in the water's base colour so it reads as a gap in the pad.
        t.line(static_cast<int>(cx), static_cast<int>(cy), static_cast<int>(cx) + 3, static_cast<int>(cy) - 2, C(WATER, base));
        if (v == 14) {
            t.set(static_cast<int>(cx) - 1, static_cast<int>(cy), C(PINK, 7));
            t.set(static_cast<int>(cx) - 2, static_cast<int>(cy), C(PINK, 5));
            t.set(static_cast<int>(cx) - 1, static_cast<int>(cy) - 1, C(PINK, 6));
        }
    }
}

void draw_stone(Tile& t, int v, Rng& rng) {
    ground(t, rng, STONE, 3 + (v % 2), 3, 22);
    // Strata lines give natural rock its layered look.
    for (int y = rng.range(2, 5); y < kTile; y += rng.range(4, 6)) {
        int x = 0;
        while (x < kTile) {
            int len = rng.range(3, 7);
            for (int i = 0; i < len && x < kTile; ++i, ++x) {
                t.set(x, y, C(STONE, 1));
                t.set(x, y + 1, C(STONE, 5));
            }
            x += rng.range(1, 4);
        }
    }
    // Variants 5..9 get one crack from the top row, 14 steps long, with a light edge.
    if (v >= 5 && v < 10) crack(t, rng, rng.range(3, 12), 0, 14, C(DARK, 1), C(STONE, 6));
    if (v >= 10) {  // moss creeping over the rock
        Noise m = smooth_noise(rng, 4);
        // The threshold drops 0.06 per variant, from 0.75 at v = 10 to 0.51 at v = 14, so more of
        // the rock turns to moss.
        float limit = 0.75f - (v - 10) * 0.06f;
        for (int y = 0; y < kTile; ++y)
            for (int x = 0; x < kTile; ++x)
                if (m.at(x, y) > limit) t.set(x, y, C(MOSS, 3 + (m.at(x, y) > limit + 0.1f) + rng.range(0, 1)));
    }
    if (v % 5 == 4) {  // ore flecks
        // Flecks are gold in variant 4, teal in 9 and copper in 14.
        Ramp ore = v < 5 ? GOLD : v < 10 ? TEAL : COPPER;
        for (int i = 0; i < 4; ++i) {
            int x = rng.range(1, 14), y = rng.range(1, 14);
            t.set(x, y, C(ore, 6));
            t.set(x + 1, y, C(ore, 4));
        }
    }
}

// Rounded stones set in mortar (cell pattern), light from the top-left of each stone.
void draw_cobble(Tile& t, int v, Rng& rng) {
    static const Ramp ramps[] = {COBBLE, STONE, SLATE};
    const Ramp r = ramps[v % 3];
    // Variants 10..14 use a 2x2 grid, which gives fewer, larger stones.
    const int grid = v < 10 ? 3 : 2;
    Cells cells = jittered_cells(rng, grid, v < 5 ? 0.6f : 1.0f);
    // Wider mortar goes with larger stones. Variants 0..4 are also less jittered and so more
    // regular.
    const float mortar = grid == 2 ? 2.4f : (v < 5 ? 1.6f : 2.0f);
    const bool mossy = v % 5 == 4;
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) {
            CellHit h = nearest_cell(cells, x + 0.5f, y + 0.5f);
            // The gap is zero on the line halfway between two stone centres and grows toward a
            // stone's middle, so small gaps mark the joints.
            float gap = std::sqrt(h.d2) - std::sqrt(h.d1);
            // Pixels within half the mortar width of a joint become mortar: shade 0, or in mossy
            // variants moss with 60% chance.
            if (gap < mortar * 0.5f) {
                t.set(x, y, mossy && rng.chance(60) ? C(MOSS, 2) : C(r, 0));
                continue;
            }
            // Each stone gets a shade of 2, 3 or 4 from its cell's random value.
            int s = 3 + cells.shade[static_cast<size_t>(h.nearest)] % 3 - 1;
            // Between half and full mortar width the rim is lit where the pixel lies up-left of
            // the stone centre (dx + dy < 0) and shaded on the other side.
            if (gap < mortar) s += (h.dx + h.dy < 0) ? 1 : -1;  // lit upper-left rim, shaded lower-right
            if (rng.chance(12)) s += rng.chance(50) ? 1 : -1;
            // s bottoms out at 2 - 1 - 1 = 0, so the +1 keeps every stone pixel at shade 1 or
            // above, distinct from the shade-0 mortar of the same ramp.
            t.set(x, y, C(r, s + 1));
        }
}

// ---------------------------------------------------------------------------------------------
// Built surfaces (opaque)
// ---------------------------------------------------------------------------------------------

void draw_brick(Tile& t, int v, Rng& rng) {
    const bool stone = v >= 10;
    // Variants 10..14 are large stone blocks. Among the bricks, v % 5 == 2 uses copper-coloured
    // bricks and v % 5 == 3 uses half-width bricks.
    const Ramp r = stone ? STONE : (v % 5 == 2 ? COPPER : BRICK);
    const int bw = stone ? 8 : (v % 5 == 3 ? 4 : 8);
    const int bh = stone ? 8 : 4;
    const uint8_t mortar = stone ? C(STONE, 1) : C(COBBLE, 5);
    for (int y = 0; y < kTile; ++y) {
        int row = y / bh, ly = y % bh;
        // Odd rows shift by half a brick so the joints are staggered.
        int offset = (row % 2) * (bw / 2);
        for (int x = 0; x < kTile; ++x) {
            int bx = (x + offset) / bw, lx = (x + offset) % bw;
            // The last row and last column of every brick are mortar. With 8x4 bricks, pixel (3,
            // 5) is in row 1 with offset 4, so lx = 7 and it becomes mortar.
            if (ly == bh - 1 || lx == bw - 1) {
                t.set(x, y, mortar);
                continue;
            }
            // One shade per brick, from a hash so it is stable across the row.
            uint32_t h = (static_cast<uint32_t>(row * 31 + bx * 17 + v * 7) * 2654435761u) >> 29;
            // Base shade 2..4 from the hash, one lighter for stone. The top row of each brick is
            // lit and the row and column next to the mortar are shaded.
            int s = 3 + static_cast<int>(h % 3) - 1 + (stone ? 1 : 0);
            if (ly == 0) s += 1;
            if (ly == bh - 2 || lx == bw - 2) s -= 1;
            if (rng.chance(10)) s += rng.chance(50) ? 1 : -1;
            t.set(x, y, C(r, s));
        }
    }
    if (v >= 5 && v < 10) {  // worn wall: a missing brick and creeping moss
        // Picks a brick row and an x in -4..8 according to the row's stagger. Pixels off the tile
        // are clipped, and the hole's top row is darker than the rest.
        int row = rng.range(0, 16 / bh - 1), x0 = rng.range(0, 1) * 8 + (row % 2) * 4 - 4;
        for (int y = row * bh; y < row * bh + bh - 1; ++y)
            for (int x = x0; x < x0 + bw - 1; ++x) t.set(x, y, C(DARK, y == row * bh ? 1 : 2));
        // Moss only goes in the bottom six rows.
        for (int i = 0; i < 14; ++i) t.set(rng.range(0, 15), rng.range(10, 15), C(MOSS, rng.range(2, 4)));
    }
    if (v % 5 == 4) crack(t, rng, rng.range(3, 12), rng.range(0, 6), 8, C(DARK, 1), 0);
}

void draw_planks(Tile& t, int v, Rng& rng) {
    const bool vertical = v >= 8;
    // Planks are 4 wide when v % 4 < 2 and 5 wide otherwise. Variants with v % 4 == 3 use copper
    // instead of wood.
    const int width = (v % 4 < 2) ? 4 : 5;
    const Ramp r = (v % 4 == 3) ? COPPER : WOOD;
    for (int a = 0; a < kTile; ++a) {           // across the planks
        int plank = a / width, la = a % width;
        // Each plank's butt joint falls at a position 2..13 along it, staggered by the plank index
        // and by v.
        int seam_at = (plank * 7 + v * 3) % 12 + 2;  // staggered butt joints
        // The top two bits of the hashed plank number choose a base shade of 3 or 4, so
        // neighbouring planks differ.
        int s0 = 3 + static_cast<int>(((plank + 1) * 2654435761u + static_cast<uint32_t>(v)) >> 30) % 2;
        for (int b = 0; b < kTile; ++b) {       // along the planks
            // a runs across the planks and b along them. Swapping them turns the same pattern
            // vertical for variants 8..14.
            int x = vertical ? a : b, y = vertical ? b : a;
            int s = s0;
            if (la == 0) s += 1;
            // The last line of each plank is a dark gap, drawn before any other rule.
            if (la == width - 1) { t.set(x, y, C(r, 0)); continue; }
            if (b == seam_at) { t.set(x, y, C(r, 0)); continue; }
            if ((b + a * 3 + plank) % 7 == 0 && la > 0) s -= 1;  // grain streaks
            if (rng.chance(8)) s -= 1;
            t.set(x, y, C(r, s));
        }
        // Nails either side of each joint.
        if (la == width / 2) {
            // The nails sit two steps either side of the joint and wrap with & 15. A joint at 2
            // puts the nails at 0 and 4.
            int b1 = (seam_at + 2) & 15, b0 = (seam_at + 14) & 15;
            t.set(vertical ? a : b0, vertical ? b0 : a, C(METAL, 6));
            t.set(vertical ? a : b1, vertical ? b1 : a, C(METAL, 6));
        }
    }
    if (v % 3 == 2) {  // a knot
        int x = rng.range(2, 12), y = rng.range(2, 12);
        t.rect(x, y, x + 1, y, C(r, 1));
        t.set(x - 1, y, C(r, 2));
        t.set(x + 2, y, C(r, 2));
    }
}

void draw_roof(Tile& t, int v, Rng& rng) {
    const Ramp r = v < 8 ? ROOF : (v < 12 ? SLATE : MOSS);
    // One rounded shingle, 8x4: shaded under the row above, lit in the middle, a dark curved
    // lower edge. Rows are offset by half a shingle.
    static const char* kWide[4] = {"13344331", "13455431", "02456542", "10233210"};
    static const char* kNarrow[4] = {"1341", "1451", "0350", "1221"};
    const bool narrow = v % 2 == 1;
    const int w = narrow ? 4 : 8, h = 4;
    for (int y = 0; y < kTile; ++y) {
        int row = y / h, ly = y % h;
        int offset = (row % 2) * (w / 2);
        for (int x = 0; x < kTile; ++x) {
            int lx = (x + offset) % w;
            // The digit's shade, plus 1 for variants with v % 4 == 2 to give a lighter roof.
            int s = (narrow ? kNarrow : kWide)[ly][lx] - '0' + (v % 4 == 2 ? 1 : 0);
            if (rng.chance(6)) s -= 1;
            t.set(x, y, C(r, s));
        }
    }
    if (v % 4 == 3) {  // ridge cap along the top
        t.rect(0, 0, 15, 2, C(r, 3));
        t.hline(0, 15, 0, C(r, 6));
        t.hline(0, 15, 2, C(r, 0));
        // Dark dots every 4 columns, starting at 0 when bit 2 of v is set and at 2 otherwise: v =
        // 3 starts at 2, v = 7 at 0.
        for (int x = (v & 4) ? 0 : 2; x < kTile; x += 4) t.set(x, 1, C(r, 1));
    }
    // Only variants 4 and 9. The crack starts on row 5, 9 or 13, one row into a shingle row.
    if (v % 5 == 4 && v != 14) {  // a cracked shingle
        int x = rng.range(2, 12), y = rng.range(1, 3) * 4 + 1;
        t.line(x, y, x + 1, y + 1, C(DARK, 1));
    }
    if (v == 14) sprinkle(t, rng, 10, C(LIME, 3));  // overgrown old roof
}

void draw_lava(Tile& t, int v, Rng& rng) {
    if (v >= 10) {  // open molten lava: bright flowing bands
        Noise n = smooth_noise(rng, 4);
        Noise m = smooth_noise(rng, 2);
        for (int y = 0; y < kTile; ++y)
            for (int x = 0; x < kTile; ++x) {
                // A second, broader noise layer shifted by v makes each molten variant different.
                // at() wraps the shifted x.
                float f = n.at(x, y) * 0.7f + m.at(x + v, y) * 0.3f;
                // The blend is cut into seven bands, shades 1..7, with the brightest where the
                // noise is highest.
                int s = f < 0.3f ? 1 : f < 0.42f ? 2 : f < 0.52f ? 3 : f < 0.6f ? 4 : f < 0.7f ? 5 : f < 0.8f ? 6 : 7;
                t.set(x, y, C(LAVA, s));
            }
        for (int i = 0; i < 2; ++i) {  // bubbles
            int x = rng.range(2, 12), y = rng.range(2, 12);
            t.set(x, y, C(LAVA, 7));
            t.set(x + 1, y, C(GOLD, 7));
            t.set(x, y + 1, C(LAVA, 1));
            t.set(x + 1, y + 1, C(LAVA, 1));
        }
        return;
    }
    // Dark crust plates floating on glowing cracks.
    Cells cells = jittered_cells(rng, 2 + v % 3, 0.8f);
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) {
            CellHit h = nearest_cell(cells, x + 0.5f, y + 0.5f);
            float gap = std::sqrt(h.d2) - std::sqrt(h.d1);
            uint8_t c;
            // Near the joints the cracks glow: shade 7 within 0.7, 5 within 1.5, 2 within 2.3.
            // Beyond that is crust.
            if (gap < 0.7f) c = C(LAVA, 7);
            else if (gap < 1.5f) c = C(LAVA, 5);
            else if (gap < 2.3f) c = C(LAVA, 2);
            else c = (cells.shade[static_cast<size_t>(h.nearest)] + x + y) % 5 == 0 ? C(DARK, 4) : C(DARK, 2 + (v >= 5));
            // Crust pixels turn into a dark lava ember with 8% chance.
            if (gap >= 2.3f && rng.chance(8)) c = C(LAVA, 0);
            t.set(x, y, c);
        }
}

void draw_ice(Tile& t, int v, Rng& rng) {
    ground(t, rng, ICE, 4, 2, 10);
    // Diagonal sheen streaks.
    int offset = (v * 5) % 16;
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) {
            // Diagonals where (x + y + offset) % 16 is 0 or 1 get shade 6. Value 2 gets shade 7
            // except on every third column.
            int d = (x + y + offset) % 16;
            if (d == 0 || d == 1) t.set(x, y, C(ICE, 6));
            if (d == 2 && (x % 3)) t.set(x, y, C(ICE, 7));
        }
    // Variants with v % 5 of 2..4 crack, and the crack gets longer with v: 10, 12 or 14 steps.
    if (v % 5 >= 2) {
        crack(t, rng, rng.range(2, 13), rng.range(0, 5), 6 + v % 5 * 2, C(ICE, 2), 0);
        sprinkle(t, rng, 3, C(SNOW, 7));
    }
    // Variants 10..14 get a block border, lit on the top and left and dark on the bottom and
    // right.
    if (v >= 10) {  // ice block with bevelled edges
        t.hline(0, 15, 0, C(SNOW, 7));
        t.vline(0, 0, 15, C(SNOW, 6));
        t.hline(1, 15, 15, C(ICE, 1));
        t.vline(15, 1, 15, C(ICE, 2));
    }
    if (v >= 5 && v < 10) {  // a frozen bubble
        int x = rng.range(3, 11), y = rng.range(3, 11);
        t.disc(x + 0.5f, y + 0.5f, 1.6f, C(ICE, 2));
        t.set(x - 1, y - 1, C(SNOW, 7));
    }
}

void draw_snow(Tile& t, int v, Rng& rng) {
    ground(t, rng, SNOW, 5, 4, 12);
    sprinkle(t, rng, 6, C(SNOW, 7));  // sparkle
    sprinkle(t, rng, 5, C(SNOW, 3));
    // Variants 5..9 get three prints. Odd variants lay them across the tile and even variants down
    // it.
    if (v >= 5 && v < 10) {  // footprints
        int dir = v % 2;
        for (int i = 0; i < 3; ++i) {
            int x = dir ? 2 + i * 5 : 4 + (i % 2) * 5, y = dir ? 3 + (i % 2) * 6 : 1 + i * 5;
            t.rect(x, y, x + 1, y + 2, C(SNOW, 2));
            t.set(x, y, C(SNOW, 1));
            t.hline(x, x + 1, y + 3, C(SNOW, 7));
        }
    }
    if (v >= 10) {  // things poking through the snow
        // Variants 10..14 get 2..6 items. Odd variants get grass tufts and even variants get
        // pebbles.
        int n = v - 8;
        for (int i = 0; i < n; ++i) {
            int x = rng.range(1, 13), y = rng.range(1, 13);
            if (v % 2) {
                t.set(x, y, C(GRASS, 3));
                t.set(x, y + 1, C(GRASS, 1));
            } else {
                pebble(t, x, y, STONE, 3);
            }
        }
    }
    if (v < 5) {  // drifts: soft shadowed ridges
        int y0 = 3 + v * 2;
        for (int x = 0; x < kTile; ++x) {
            // A triangle wave of period 8 adds 0 or 1 to the row, so each drift ridge is gently
            // stepped.
            int y = y0 + ((x + v) % 8 < 4 ? (x + v) % 4 : 3 - (x + v) % 4) / 2;
            t.set(x, y, C(SNOW, 3));
            t.set(x, y - 1, C(SNOW, 7));
        }
    }
}

void draw_metal(Tile& t, int v, Rng& rng) {
    const Ramp r = v % 3 == 2 ? STONE : METAL;
    // Draws one riveted plate: lit top (+2) and left (+1), dark bottom and right (-2). A rivet
    // sits 2 pixels in from each corner with a shadow pixel down-right.
    auto plate = [&](int x0, int y0, int x1, int y1, int base) {
        t.rect(x0, y0, x1, y1, C(r, base));
        t.hline(x0, x1, y0, C(r, base + 2));
        t.vline(x0, y0, y1, C(r, base + 1));
        t.hline(x0, x1, y1, C(r, base - 2));
        t.vline(x1, y0, y1, C(r, base - 2));
        // Rivets in the corners.
        int rx[2] = {x0 + 2, x1 - 2}, ry[2] = {y0 + 2, y1 - 2};
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j) {
                t.set(rx[i], ry[j], C(r, base + 3));
                t.set(rx[i] + 1, ry[j] + 1, C(r, base - 2));
            }
    };
    // Kind 0..4 covers three variants each: v 0..2, 3..5, and so on.
    const int kind = v / 3;
    switch (kind) {
    case 0:  // one big plate
        plate(0, 0, 15, 15, 3 + v % 2);
        break;
    case 1:  // four panels
        plate(0, 0, 7, 7, 3);
        plate(8, 0, 15, 7, 4);
        plate(0, 8, 7, 15, 4);
        plate(8, 8, 15, 15, 3);
        break;
    case 2:  // diamond tread plate
        t.fill(C(r, 3));
        for (int y = 0; y < kTile; ++y)
            for (int x = 0; x < kTile; ++x) {
                // The diamond pattern repeats every 4x4 pixels. Every other band of 4 rows is
                // shifted by 2 columns, and the whole pattern by v.
                int cx = (x + (y / 4 % 2) * 2 + v) % 4, cy = y % 4;
                if (cy == 1 && cx == 1) t.set(x, y, C(r, 6));
                if (cy == 2 && cx == 2) t.set(x, y, C(r, 1));
            }
        break;
    case 3:  // vent slats
        plate(0, 0, 15, 15, 3);
        for (int y = 3; y < 13; y += 3) {
            t.hline(3, 12, y, C(DARK, 1));
            t.hline(3, 12, y + 1, C(r, 5 + v % 2));
        }
        break;
    default:  // hazard stripes or grating
        // Kind 4 is v 12..14. v = 12 and v = 13 get hazard stripes, and v = 14 gets a grating.
        if (v % 3 == 0 || v == 13) {
            for (int y = 0; y < kTile; ++y)
                for (int x = 0; x < kTile; ++x)
                    t.set(x, y, ((x + y + v) / 4) % 2 ? C(GOLD, 5) : C(DARK, 2));
            t.hline(0, 15, 0, C(METAL, 6));
            t.hline(0, 15, 15, C(METAL, 1));
        } else {
            plate(0, 0, 15, 15, 3);
            for (int y = 3; y < 13; y += 3)
                for (int x = 3; x < 13; x += 3) {
                    t.rect(x, y, x + 1, y + 1, C(DARK, 0));
                    t.set(x, y, C(DARK, 2));
                }
        }
        break;
    }
    // These specks land on every variant, since every metal variant fills the whole tile.
    sprinkle(t, rng, 3 + v % 3, C(r, 2));
}

void draw_crate(Tile& t, int v, Rng& rng) {
    const bool metal = v >= 12;
    static const Ramp woods[] = {WOOD, COPPER, OLIVE};
    const Ramp r = metal ? METAL : woods[v % 3];
    // Slats across the crate.
    const bool vertical = (v / 3) % 2 == 1;
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) {
            int a = vertical ? x : y;
            // Every fourth line is a dark gap. Alternate slats get shades 3 and 4.
            int s = (a % 4 == 3) ? 1 : 3 + ((a / 4) % 2);
            if (rng.chance(7)) s -= 1;
            t.set(x, y, C(r, s));
        }
    // Frame: light top-left, dark bottom-right.
    t.rect(0, 0, 15, 1, C(r, 5));
    t.rect(0, 0, 1, 15, C(r, 5));
    t.rect(0, 14, 15, 15, C(r, 2));
    t.rect(14, 0, 15, 15, C(r, 2));
    t.hline(0, 15, 0, C(r, 6));
    t.hline(0, 15, 15, C(DARK, 1));
    t.vline(15, 0, 15, C(DARK, 1));
    // brace 0 is one diagonal and 2 is two crossing diagonals. 1 is a painted mark and 3 is metal
    // corner brackets.
    const int brace = v % 4;
    if (brace == 0 || brace == 2) {  // diagonal brace(s)
        for (int i = 2; i < 14; ++i) {
            t.set(i, i, C(r, 5));
            t.set(i + 1, i, C(r, 4));
            t.set(i, i + 1, C(r, 1));
            if (brace == 2) {
                t.set(15 - i, i, C(r, 5));
                t.set(14 - i, i, C(r, 4));
            }
        }
    } else if (brace == 1) {  // a painted mark
        static const Ramp paint[] = {RED, SAPPHIRE, CREAM, GOLD};
        // The painted variants are v = 1, 5, 9 and 13, so (v / 4) % 4 gives each of the four
        // colours once.
        Ramp p = paint[(v / 4) % 4];
        t.rect(6, 5, 9, 10, C(p, 4));
        t.rect(5, 6, 10, 9, C(p, 4));
        t.rect(7, 6, 8, 9, C(p, 6));
    } else {  // metal corner brackets
        for (int c = 0; c < 4; ++c) {
            // Bit 0 of c picks the right side and bit 1 the bottom, so each bracket sits in a 4x4
            // corner.
            int x0 = (c & 1) ? 12 : 0, y0 = (c & 2) ? 12 : 0;
            t.rect(x0, y0, x0 + 3, y0 + 3, C(METAL, 4));
            t.set(x0 + 1, y0 + 1, C(METAL, 7));
            t.set(x0 + ((c & 1) ? 3 : 0), y0 + ((c & 2) ? 3 : 0), C(METAL, 2));
        }
    }
}

// Wall around doors and windows.
void wall_background(Tile& t, int v, Rng& rng) {
    // Reuses the other families with fixed variants: red brick (1), stone blocks (11) or vertical
    // planks (9). These calls take draws from the same rng, so every later random choice in the
    // door or window depends on them.
    if (v % 3 == 0) {
        draw_brick(t, 1, rng);
    } else if (v % 3 == 1) {
        draw_brick(t, 11, rng);
    } else {
        draw_planks(t, 9, rng);
    }
}

void draw_door(Tile& t, int v, Rng& rng) {
    wall_background(t, v, rng);
    const bool arched = v % 2 == 1;
    const int x0 = 3, x1 = 12, y0 = 2;
    // Styles come in groups of three variants, so 15 variants give styles 0..4.
    const int style = v / 3;  // 0 wood, 1 dark wood + studs, 2 metal, 3 open doorway, 4 portcullis
    // Door frame
    t.rect(x0 - 1, y0 - 1, x1 + 1, 15, C(DARK, 1));
    // The arched top narrows the first three door rows. Row 2 allows dx < 2 (columns 6..9), row 3
    // allows dx < 4 (columns 4..11), and row 4 is already clipped to the door width 3..12.
    auto in_door = [&](int x, int y) {
        if (x < x0 || x > x1 || y < y0) return false;
        if (arched && y < y0 + 3) {
            int dx = x < 8 ? 7 - x : x - 8;  // 0 at centre
            return dx < 2 + (y - y0) * 2;
        }
        return true;
    };
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) {
            if (!in_door(x, y)) {
                if (arched && y < y0 + 3 && x >= x0 - 1 && x <= x1 + 1 && !in_door(x, y) && in_door(x, y + 1))
                    t.set(x, y, C(DARK, 1));
                continue;
            }
            uint8_t c;
            switch (style) {
            case 0:
            case 1: {
                Ramp w = style == 0 ? WOOD : COPPER;
                // Vertical boards with a dark line every third column. Style 0 uses shade 4, style
                // 1 a darker shade 3, and the leftmost column is lit at shade 5.
                int s = (x - x0) % 3 == 2 ? 1 : 4 - (style);
                if (x == x0) s = 5;
                c = C(w, s);
                break;
            }
            case 2:
                c = C(METAL, x == x0 || y == y0 ? 5 : 3);
                break;
            case 3:
                // The open doorway is darkest in the top rows and slightly lighter at the bottom.
                c = C(DARK, y < 6 ? 0 : 1 + (y > 12));
                break;
            default:
                // The portcullis has a lit bar where (x - 3) % 3 == 1 or y % 4 == 1, with darkness
                // between.
                c = (x - x0) % 3 == 1 || y % 4 == 1 ? C(METAL, 4) : C(DARK, 0);
                break;
            }
            t.set(x, y, c);
        }
    // Hardware
    if (style <= 1) {
        t.hline(x0, x1, 5, C(DARK, 2));
        t.hline(x0, x1, 12, C(DARK, 2));
        t.set(x1 - 2, 9, C(GOLD, 6));
        t.set(x1 - 2, 10, C(GOLD, 3));
        // Style 1 adds studs every 4 rows near both door edges.
        if (style == 1)
            for (int y = 4; y < 15; y += 4) { t.set(x0 + 2, y, C(METAL, 6)); t.set(x1 - 2, y, C(METAL, 6)); }
    } else if (style == 2) {
        for (int y = 4; y < 15; y += 5) t.hline(x0, x1, y, C(METAL, 1));
        t.rect(x0 + 3, 7, x1 - 3, 8, C(DARK, 0));  // viewing slot
        t.set(x1 - 1, 10, C(METAL, 7));
    } else if (style == 3) {
        t.hline(x0, x1, 15, C(STONE, 4));  // threshold
        t.set(x0 + 2, 14, C(DARK, 3));
    }
    // A step for v % 3 == 2, skipped for the open doorway, which draws its own threshold.
    if (v % 3 == 2 && style != 3) t.hline(x0 - 1, x1 + 1, 15, C(STONE, 5));  // step
}

void draw_window(Tile& t, int v, Rng& rng) {
    // v + 1 shifts the wall choice, so a window and a door with the same variant number get
    // different walls.
    wall_background(t, v + 1, rng);
    const int style = v / 3;  // 0 square 4 panes, 1 lit, 2 shutters, 3 round, 4 arched w/ curtains
    const bool lit = style == 1 || v == 14;
    const Ramp glass = lit ? GOLD : GLASS;
    const Ramp frame = v % 2 ? CREAM : WOOD;
    if (style == 3) {  // porthole
        t.disc(8, 8, 6.2f, C(METAL, 2));
        t.disc(8, 8, 5.2f, C(METAL, 5));
        shaded_ellipse(t, 8, 8, 4.0f, 4.0f, glass, 3);
        t.set(6, 5, C(glass, 7));
        t.set(5, 6, C(glass, 7));
        // The four bolts go at (8, 2), (2, 8), (8, 13) and (13, 8) for a = 0..3.
        for (int a = 0; a < 4; ++a) t.set(a % 2 ? (a == 1 ? 2 : 13) : 8, a % 2 ? 8 : (a == 0 ? 2 : 13), C(METAL, 7));
        return;
    }
    const int x0 = 3, x1 = 12, y0 = 3, y1 = 12;
    // Dark outer frame, lighter inner frame, then glass, each layer drawn over the one before.
    t.rect(x0 - 1, y0 - 1, x1 + 1, y1 + 1, C(frame, 2));
    t.rect(x0, y0, x1, y1, C(frame, 5));
    t.rect(x0 + 1, y0 + 1, x1 - 1, y1 - 1, C(glass, 3));
    for (int y = y0 + 1; y < y1; ++y)  // sky reflection gradient
        for (int x = x0 + 1; x < x1; ++x)
            if (x - x0 + y - y0 < 6) t.set(x, y, C(glass, 5));
    t.line(x0 + 2, y0 + 4, x0 + 4, y0 + 2, C(glass, 7));  // glint
    // The two centre columns and row 7 form the mullions that split the glass into four panes.
    t.vline(7, y0, y1, C(frame, 4));
    t.vline(8, y0, y1, C(frame, 3));
    t.hline(x0, x1, 7, C(frame, 4));
    if (style == 2) {  // shutters
        Ramp sh = v % 2 ? SAPPHIRE : PIPE;
        for (int y = y0 - 1; y <= y1 + 1; ++y) {
            t.rect(0, y, 2, y, C(sh, y % 2 ? 3 : 4));
            t.rect(13, y, 15, y, C(sh, y % 2 ? 3 : 4));
        }
        t.vline(2, y0 - 1, y1 + 1, C(sh, 1));
        t.vline(15, y0 - 1, y1 + 1, C(sh, 1));
    }
    if (style == 4) {  // curtains
        Ramp cu = v % 2 ? RED : PURPLE;
        for (int y = y0 + 1; y < y1; ++y) {
            // The curtain width grows every three rows, from 1 at the top to 3 at the bottom, on
            // both sides.
            int w = 1 + (y - y0) / 3;
            t.rect(x0 + 1, y, x0 + w, y, C(cu, 4));
            t.rect(x1 - w, y, x1 - 1, y, C(cu, 3));
        }
    }
    // Sill, and a flower box on some.
    t.hline(x0 - 2, x1 + 2, y1 + 2, C(STONE, 6));
    t.hline(x0 - 2, x1 + 2, y1 + 3, C(STONE, 2));
    // The flower box covers rows 13..14, so it paints over part of the sill.
    if (v % 3 == 2) {
        t.rect(x0, y1 + 1, x1, y1 + 2, C(WOOD, 3));
        for (int x = x0; x <= x1; x += 2) t.set(x, y1, C(x % 4 ? RED : GOLD, 6));
    }
}

// ---------------------------------------------------------------------------------------------
// Transitions (opaque): which part of the tile is the "inner" terrain for each of the 15 cases
// ---------------------------------------------------------------------------------------------

// Small stable wobble along an edge so borders look natural yet line up between tiles.
int wobble(int a) {
    // The offset depends only on the coordinate along the edge, so the same column gets the same
    // offset in every transition tile. The table's values sum to zero over 16 entries.
    static const int w[16] = {0, 1, 1, 0, -1, 0, 1, 0, 0, -1, -1, 0, 1, 1, 0, -1};
    return w[a & 15];
}

// True where the first terrain (grass / sand) lies. Edges N,S,W,E; outer corners NW,NE,SW,SE;
// inner corners; two diagonals; an island.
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
    case 10: return !(x >= mid + wobble(y) && y < mid + wobble(x));
    case 11: return !(x < mid + wobble(y) && y < mid + wobble(x));
    case 12: return x + y + wobble(x) < 15;
    case 13: return (15 - x) + y + wobble(y) < 15;
    default: {
        int dx = x - 7, dy = y - 7;
        // An island of squared radius about 26 around (7, 7). The wobble, times 4, roughens the
        // shoreline by a few units of squared distance.
        return dx * dx + dy * dy + wobble(x + y) * 4 < 26;
    }
    }
}

void draw_grass_dirt(Tile& t, int v, Rng& rng) {
    // Full grass and dirt tiles are drawn first, using the same rng in turn, and then each pixel
    // is taken from one of them.
    Tile grass, dirt;
    draw_grass(grass, 1 + v % 3, rng);
    draw_dirt(dirt, 1 + v % 4, rng);
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) t.set(x, y, transition_inner(v, x, y) ? grass.get(x, y) : dirt.get(x, y));
    // Grass lip: a dark rim on the grass side and a shadow on the dirt below it.
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) {
            bool in = transition_inner(v, x, y);
            auto other = [&](int dx, int dy) {
                int nx = x + dx, ny = y + dy;
                if (!Tile::inside(nx, ny)) return false;
                return transition_inner(v, nx, ny) != in;
            };
            // Only neighbours inside the tile count, so pixels on the tile border are not outlined
            // against the outside.
            bool edge = other(1, 0) || other(-1, 0) || other(0, 1) || other(0, -1);
            if (!edge) continue;
            // Both sides of the boundary get shade 1 of their ramp. On the grass side 35% are then
            // lifted to shade 5.
            t.set(x, y, in ? C(GRASS, 1) : C(DIRT, 1));
            if (in && rng.chance(35)) t.set(x, y, C(GRASS, 5));  // a few blades over the lip
        }
}

void draw_shore(Tile& t, int v, Rng& rng) {
    Tile sand, water;
    // Variant 12 is flat sand without ripples.
    draw_sand(sand, 12, rng);  // flat sand: no ripples
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) {
            uint8_t c = sand.get(x, y);
            // Drop the footprints of the flat-sand variant: keep only sand tones.
            if (c == C(SAND, 2) || c == C(SAND, 3)) c = C(SAND, 4);
            sand.set(x, y, c);
        }
    // v % 10 keeps to the shallow variants 0..9, so shores get neither deep water nor lily pads.
    draw_water(water, v % 10, rng);
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) t.set(x, y, transition_inner(v, x, y) ? sand.get(x, y) : water.get(x, y));
    // Wet sand then white foam where the two meet.
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) {
            bool in = transition_inner(v, x, y);
            // near becomes the smallest Manhattan distance, 1..4, to a pixel on the other side
            // within a 5x5 window, or 0 when none is in reach.
            int near = 0;
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx) {
                    int nx = x + dx, ny = y + dy;
                    if (Tile::inside(nx, ny) && transition_inner(v, nx, ny) != in) {
                        int d = std::abs(dx) + std::abs(dy);
                        if (near == 0 || d < near) near = d;
                    }
                }
            if (near == 0) continue;
            // Sand within 2 pixels of the water darkens: shade 1 right at the edge and 2 one step
            // back.
            if (in && near <= 2) t.set(x, y, C(SAND, near == 1 ? 1 : 2));
            // Water touching sand becomes white foam. One step out it is randomly light ice or
            // light water.
            if (!in && near == 1) t.set(x, y, C(SNOW, 7));
            if (!in && near == 2) t.set(x, y, rng.chance(50) ? C(ICE, 6) : C(WATER, 5));
        }
}

// ---------------------------------------------------------------------------------------------
// Sprite families (transparent background)
// ---------------------------------------------------------------------------------------------

void draw_ladder(Tile& t, int v, Rng& rng) {
    const int kind = v / 5;  // 0 wood, 1 metal, 2 rope
    static const Ramp woods[] = {WOOD, COPPER, OLIVE, WOOD, MOSS};
    // woods[v] is read only for kind 0, which is v 0..4, matching its five entries.
    const Ramp rail = kind == 0 ? woods[v] : kind == 1 ? METAL : CREAM;
    const Ramp rung = kind == 2 ? WOOD : rail;
    // Wooden and rope rails sit at x 2 or 3 and mirror to 13 or 12. Metal rails sit at 3 and 12.
    const int left = kind == 1 ? 3 : 2 + (v % 2), right = 15 - left;
    // Rungs are 5 apart when v % 3 == 2, otherwise 4. The phase v % spacing moves them from
    // variant to variant.
    const int spacing = (v % 3 == 2) ? 5 : 4, phase = v % spacing;
    // Variants 4 and 9 start 4 rows down, for a ladder top.
    const int top = (v == 4 || v == 9) ? 4 : 0;  // ladder tops end mid-tile
    for (int y = top; y < kTile; ++y) {
        if (kind == 2) {  // rope sways a little
            // The rope rails step one pixel inward for every other group of 4 rows, which makes
            // them sway.
            t.set(left + (y / 4 % 2), y, C(rail, 4 + y % 2));
            t.set(right - (y / 4 % 2), y, C(rail, 3 + y % 2));
        } else {
            t.set(left, y, C(rail, 5));
            t.set(left + 1, y, C(rail, 3));
            t.set(right - 1, y, C(rail, 4));
            t.set(right, y, C(rail, 2));
        }
    }
    // Each rung is two rows, lit over dark. With spacing 4 that leaves a two-row gap, which the
    // outline's narrow-gap rule keeps open.
    for (int y = phase + 1 + top; y < kTile; y += spacing) {
        if (v == 7 && y > 8 && y < 13) continue;  // broken rung
        for (int x = left + 1; x < right; ++x) {
            t.set(x, y, C(rung, 5));
            t.set(x, y + 1, C(rung, 2));
        }
        // Variant 12 takes one pixel out of the lower row of every rung.
        if (v == 12) t.set(left + 3, y + 1, kTransparent);
    }
    if (kind == 1) sprinkle(t, rng, 4, C(COPPER, 2));  // rust spots
    if (kind == 0 && v % 2) sprinkle(t, rng, 3, C(rail, 1));
    t.outline();
}

void draw_fence(Tile& t, int v, Rng& rng) {
    const int style = v / 3;   // 0 rail, 1 picket, 2 iron, 3 rope, 4 bamboo
    const int piece = v % 3;   // 0 left end, 1 middle, 2 right end
    // End pieces stop 2 pixels short of their open side, so the rails end at the post.
    const int x_from = piece == 0 ? 2 : 0, x_to = piece == 2 ? 13 : 15;
    switch (style) {
    case 0:  // rustic rails between posts
        for (int x = x_from; x <= x_to; ++x) {
            t.set(x, 6, C(WOOD, 5)); t.set(x, 7, C(WOOD, 3));
            t.set(x, 11, C(WOOD, 5)); t.set(x, 12, C(WOOD, 3));
        }
        // Posts at x 2 and 12 appear on every piece of this style.
        for (int px : {2, 12}) {
            t.rect(px, 3, px + 1, 15, C(WOOD, 4));
            t.vline(px, 3, 15, C(WOOD, 5));
            t.hline(px, px + 1, 3, C(WOOD, 6));
        }
        break;
    case 1:  // white pickets
        t.rect(x_from, 6, x_to, 6, C(CREAM, 5));
        t.rect(x_from, 11, x_to, 11, C(CREAM, 4));
        // Pickets every 4 columns, starting at x 2 on the left end and at x 1 otherwise.
        for (int x = (piece == 0 ? 2 : 1); x <= x_to - 1; x += 4) {
            t.rect(x, 3, x + 1, 14, C(CREAM, 6));
            t.vline(x + 1, 3, 14, C(CREAM, 3));
            t.set(x, 2, C(CREAM, 7));
        }
        break;
    case 2:  // wrought iron with spear tips
        t.hline(x_from, x_to, 5, C(METAL, 3));
        t.hline(x_from, x_to, 13, C(METAL, 3));
        for (int x = (piece == 0 ? 2 : 1); x <= x_to; x += 3) {
            t.vline(x, 3, 15, C(METAL, 2));
            t.set(x, 2, C(GOLD, 5));
            t.set(x, 1, C(GOLD, 7));
        }
        break;
    case 3:  // posts with a sagging rope
        for (int px : {3, 12}) {
            t.rect(px, 4, px + 1, 15, C(WOOD, 3));
            t.vline(px, 4, 15, C(WOOD, 5));
            t.hline(px, px + 1, 4, C(WOOD, 6));
        }
        for (int x = x_from; x <= x_to; ++x) {
            // The rope sags 1 pixel for x 5..11 and 2 for x 7..9.
            int sag = (x > 4 && x < 12) ? 1 + (x > 6 && x < 10) : 0;
            t.set(x, 6 + sag, C(CREAM, 4));
        }
        break;
    default:  // bamboo canes
        for (int x = (piece == 0 ? 2 : 0); x <= x_to - 1; x += 3) {
            // Cane tops vary between rows 2 and 4, from the cane's x and v.
            int top = 2 + (x * 7 + v) % 3;
            t.rect(x, top, x + 1, 15, C(LIME, 4));
            t.vline(x + 1, top, 15, C(LIME, 2));
            for (int y = top + 3; y < 16; y += 4) t.hline(x, x + 1, y, C(OLIVE, 2));
        }
        t.hline(x_from, x_to, 8, C(OLIVE, 4));
        break;
    }
    // An optional grass pixel at the bottom. Its draws come before outline, so outline sees it.
    if (rng.chance(50)) t.set(rng.range(3, 12), 15, C(GRASS, 5));
    t.outline();
}

void draw_flowers(Tile& t, int v, Rng& rng) {
    static const Ramp petals[] = {RED, PURPLE, PINK, GOLD, SAPPHIRE, CREAM, COPPER, TEAL};
    const int kind = v / 5;  // 0 round blossoms, 1 tulips, 2 big single bloom
    // A big bloom is always single. Otherwise there are 1 + v % 3 flowers, plus one when v % 5 ==
    // 4: v = 0 gives 1 and v = 4 gives 3.
    const int count = kind == 2 ? 1 : 1 + v % 3 + (v % 5 == 4);
    for (int i = 0; i < count; ++i) {
        Ramp p = petals[(v + i * 3) % 8];
        // A single flower sits at x 7 or 8. Several are spread across the tile: with 3 flowers
        // they start at 2, 5 and 9, plus 0..2 jitter.
        int cx = count == 1 ? 7 + (v % 2) : 2 + (i * 11) / count + rng.range(0, 2);
        int head = kind == 2 ? 5 : rng.range(4, 9);
        // Stem with a leaf.
        t.vline(cx, head + 1, 15, C(PIPE, 3));
        // The leaf goes at least three rows under the head and no lower than row 13.
        int leaf_y = rng.range(head + 3, 13);
        t.set(cx + 1, leaf_y, C(PIPE, 4));
        t.set(cx + 2, leaf_y - 1, C(PIPE, 5));
        if (kind == 0) {
            t.set(cx, head - 1, C(p, 6));
            t.set(cx - 1, head, C(p, 5));
            t.set(cx + 1, head, C(p, 4));
            t.set(cx, head + 1, C(p, 3));
            t.set(cx, head, C(GOLD, 7));
            if (v % 2) { t.set(cx - 1, head - 1, C(p, 6)); t.set(cx + 1, head + 1, C(p, 2)); }
        } else if (kind == 1) {  // tulip cup
            t.rect(cx - 1, head - 1, cx + 1, head + 1, C(p, 4));
            t.set(cx - 1, head - 2, C(p, 6));
            t.set(cx + 1, head - 2, C(p, 5));
            t.set(cx, head - 1, C(p, 6));
            t.set(cx + 1, head + 1, C(p, 2));
        } else {  // big bloom: ring of petals round a seed centre
            shaded_ellipse(t, cx + 0.5f, head + 0.5f, 4.2f, 4.2f, p, 4);
            shaded_ellipse(t, cx + 0.5f, head + 0.5f, 1.8f, 1.8f, v % 2 ? COPPER : GOLD, 3);
            for (int dx : {-3, 3})  // notches between the petals
                for (int dy : {-3, 3}) t.set(cx + dx + (dx > 0), head + dy + (dy > 0), kTransparent);
        }
    }
    // A tuft of grass at the base.
    for (int x = 3; x < 13; x += 2) t.set(x + rng.range(0, 1), 15, C(GRASS, 4 + rng.range(0, 2)));
    t.outline();
}

void draw_bush(Tile& t, int v, Rng& rng) {
    // v 12, 13 and 14 use olive, lime and moss. Lower variants alternate between leaf and grass
    // green.
    const Ramp leaf = v >= 12 ? (v == 12 ? OLIVE : v == 13 ? LIME : MOSS) : (v % 2 ? GRASS : LEAF);
    // Variants 10 and 11 are a flat-topped hedge. The two top corners are cleared so the outline
    // rounds them.
    if (v == 10 || v == 11) {  // trimmed hedge block
        t.rect(1, 4, 14, 15, C(leaf, 3));
        for (int y = 4; y < 16; ++y)
            for (int x = 1; x < 15; ++x)
                if (rng.chance(30)) t.set(x, y, C(leaf, rng.range(2, 5)));
        t.hline(1, 14, 4, C(leaf, 6));
        t.hline(1, 14, 5, C(leaf, 5));
        t.vline(14, 5, 15, C(leaf, 1));
        t.set(1, 4, kTransparent);
        t.set(14, 4, kTransparent);
        t.outline();
        return;
    }
    // A clump of overlapping leaf balls, bigger towards the base.
    int balls = 3 + v % 3;
    for (int i = 0; i < balls; ++i) {
        float r = 2.6f + rng.range(0, 10) * 0.14f;
        float cx = 3.5f + rng.range(0, 9), cy = 8.0f + rng.range(0, 4);
        shaded_ellipse(t, cx, cy, r, r * 0.9f, leaf, 3);
    }
    // A wide base ellipse centred at row 11 reaches the bottom row and ties the balls together.
    shaded_ellipse(t, 8.0f, 11.0f, 6.0f, 4.0f, leaf, 3);
    // Leaf texture: light flecks up top, dark flecks low.
    for (int i = 0; i < 18; ++i) {
        int x = rng.range(0, 15), y = rng.range(0, 15);
        // Flecks above row 9 are light and those below are dark, matching the top-left lighting.
        if (t.solid(x, y)) t.set(x, y, C(leaf, y < 9 ? 6 : 1));
    }
    if (v % 4 == 1 || v % 4 == 2) {  // berries or blossoms
        // v % 4 == 1 gives berries, red below variant 6 and sapphire from there on. v % 4 == 2
        // gives blossoms, pink or cream. A berry is placed only where both of its pixels are
        // already leaf.
        Ramp b = v % 4 == 1 ? (v < 6 ? RED : SAPPHIRE) : (v < 6 ? PINK : CREAM);
        for (int i = 0; i < 5; ++i) {
            int x = rng.range(2, 13), y = rng.range(6, 13);
            if (t.solid(x, y) && t.solid(x + 1, y + 1)) {
                t.set(x, y, C(b, 6));
                t.set(x + 1, y + 1, C(b, 3));
            }
        }
    }
    // Keep the bottom row so bushes sit on the ground, but never fill the whole tile.
    t.outline();
}

void draw_tree(Tile& t, int v, Rng& rng) {
    // The trunk runs from top to row 15, lit on the left column and dark on the right. Its root
    // row is one pixel wider on each side.
    auto trunk = [&](int x, int top, int w, Ramp r) {
        t.rect(x, top, x + w - 1, 15, C(r, 3));
        t.vline(x, top, 15, C(r, 4));
        t.vline(x + w - 1, top, 15, C(r, 1));
        t.hline(x - 1, x + w, 15, C(r, 2));  // roots
    };
    switch (v) {
    case 0: case 1: case 2: {  // round leafy tree
        Ramp canopy = v == 2 ? LEAF : GRASS;
        trunk(7, 10, 2, WOOD);
        shaded_ellipse(t, 8.0f, 6.5f, 6.5f, 5.5f, canopy, 3);
        for (int i = 0; i < 14; ++i) {
            int x = rng.range(2, 13), y = rng.range(1, 11);
            // Trunk pixels (WOOD 3) are skipped so the flecks stay on the canopy.
            if (t.solid(x, y) && t.get(x, y) != C(WOOD, 3)) t.set(x, y, C(canopy, y < 6 ? 6 : 2));
        }
        if (v == 1)  // apples
            for (int i = 0; i < 4; ++i) t.set(rng.range(4, 11), rng.range(4, 9), C(RED, 5));
        break;
    }
    case 3: case 4: case 5: {  // pine: stacked triangles
        trunk(7, 13, 2, WOOD);
        Ramp needles = v == 5 ? MOSS : LEAF;
        for (int tier = 0; tier < 3; ++tier) {
            int top = 1 + tier * 4, h = 5;
            for (int dy = 0; dy < h; ++dy) {
                // Each tier is 5 rows tall, and its half-width grows by 1 per row and per tier.
                // The tiers start on rows 1, 5 and 9 and overlap by one row. The bottom row of
                // tier 2 has half 7, so it spans columns 1..14.
                int half = 1 + dy + tier;
                for (int x = 8 - half; x < 8 + half; ++x) {
                    int s = x < 8 ? 4 : 2;
                    if (dy == h - 1) s = 1;
                    t.set(x, top + dy, C(needles, s));
                }
            }
        }
        if (v == 4)  // snow on the boughs
            for (int tier = 0; tier < 3; ++tier)
                for (int x = 8 - 1 - tier; x < 8 + 1 + tier; ++x) t.set(x, 1 + tier * 4 + (x < 8 ? 8 - x : x - 7) - 1, C(SNOW, 7));
        break;
    }
    case 6: case 7: {  // autumn
        trunk(7, 10, 2, WOOD);
        shaded_ellipse(t, 8.0f, 6.5f, 6.5f, 5.5f, v == 6 ? COPPER : GOLD, 3);
        for (int i = 0; i < 12; ++i) {
            int x = rng.range(2, 13), y = rng.range(1, 11);
            if (t.solid(x, y)) t.set(x, y, C(v == 6 ? ROOF : COPPER, 5));
        }
        t.set(3, 14, C(COPPER, 5));  // a fallen leaf
        t.set(12, 15, C(GOLD, 4));
        break;
    }
    case 8: {  // dead tree
        trunk(7, 5, 2, DIRT);
        t.line(7, 8, 3, 4, C(DIRT, 3));
        t.line(3, 4, 3, 2, C(DIRT, 4));
        t.line(8, 7, 12, 3, C(DIRT, 2));
        t.line(12, 3, 13, 1, C(DIRT, 3));
        t.line(8, 5, 9, 1, C(DIRT, 3));
        break;
    }
    case 9: {  // palm
        for (int y = 5; y < 16; ++y) {
            // The palm trunk leans: x is 8 at row 15 and 6 at row 5.
            int x = 8 - (15 - y) / 5;
            t.set(x, y, C(WOOD, y % 2 ? 5 : 3));
            t.set(x + 1, y, C(WOOD, 2));
        }
        for (int d = 0; d < 6; ++d) {  // fronds drooping out of the crown
            t.set(7 - d, 4 + d / 2, C(LIME, 5));
            t.set(8 + d, 4 + d / 2, C(LIME, 4));
            t.set(7 - d, 5 + d / 2, C(PIPE, 3));
            t.set(8 + d, 5 + d / 2, C(PIPE, 2));
            t.set(8 - d / 2, 3 - d / 3, C(LIME, 6));
            t.set(8 + d / 2, 3 - d / 3, C(LIME, 5));
        }
        t.rect(7, 5, 8, 6, C(WOOD, 1));  // coconuts
        break;
    }
    case 10: {  // cherry blossom
        trunk(7, 10, 2, DIRT);
        shaded_ellipse(t, 8.0f, 6.0f, 6.5f, 5.0f, PINK, 4);
        for (int i = 0; i < 10; ++i) {
            int x = rng.range(2, 13), y = rng.range(2, 10);
            if (t.solid(x, y)) t.set(x, y, C(CREAM, 7));
        }
        break;
    }
    case 11: {  // birch
        trunk(7, 8, 2, CREAM);
        // The bark marks alternate: rows 9 and 13 put the mark at x 8, row 11 at x 7.
        for (int y = 9; y < 15; y += 2) t.set(7 + (y % 4 == 1), y, C(DARK, 2));
        shaded_ellipse(t, 8.0f, 5.0f, 5.0f, 4.5f, LIME, 3);
        break;
    }
    case 12: {  // cactus
        t.rect(6, 2, 9, 15, C(PIPE, 4));
        t.rect(2, 6, 3, 10, C(PIPE, 4));
        t.rect(4, 9, 5, 10, C(PIPE, 4));
        t.rect(12, 4, 13, 9, C(PIPE, 4));
        t.rect(10, 8, 11, 9, C(PIPE, 4));
        // bevel_sprite recolours the whole cactus, so the spines and flower go on after it.
        t.bevel_sprite(PIPE, 4);
        for (int y = 4; y < 15; y += 3) t.set(7, y, C(CREAM, 7));
        t.set(7, 1, C(PINK, 6));
        t.set(8, 1, C(PINK, 4));
        break;
    }
    case 13: {  // sapling
        trunk(7, 9, 1, WOOD);
        shaded_ellipse(t, 7.5f, 7.0f, 3.5f, 3.0f, GRASS, 4);
        t.set(5, 5, C(GRASS, 7));
        break;
    }
    default: {  // willow: drooping strands
        trunk(7, 9, 2, WOOD);
        shaded_ellipse(t, 8.0f, 5.0f, 6.5f, 4.0f, OLIVE, 4);
        // Strands every 2 columns hang to row 9 + (3x) % 5. Strands left of centre are lighter.
        for (int x = 2; x < 15; x += 2) t.vline(x, 6, 9 + (x * 3) % 5, C(OLIVE, x < 8 ? 3 : 2));
        break;
    }
    }
    t.outline();
}

void draw_rock(Tile& t, int v, Rng& rng) {
    static const Ramp ramps[] = {STONE, COBBLE, SLATE, SAND, STONE};
    const Ramp r = ramps[v % 5];
    // Variants 10, 11 and 12 draw 4, 5 and 3 small rocks.
    if (v >= 10 && v < 13) {  // pile of small rocks
        for (int i = 0; i < 3 + v % 3; ++i) {
            float cx = 3.5f + rng.range(0, 9), cy = 9.0f + rng.range(0, 4);
            shaded_ellipse(t, cx, cy, 2.8f, 2.2f, r, 3);
        }
    } else if (v >= 13) {  // crystal cluster
        Ramp gem = v == 13 ? TEAL : PURPLE;
        t.ellipse(8.0f, 13.5f, 6.0f, 2.5f, C(STONE, 3));
        int xs[3] = {5, 8, 11}, hs[3] = {7, 11, 6};
        for (int i = 0; i < 3; ++i) {
            // Each crystal's base is on row 12 and its top row is 13 - height. The tip row is one
            // pixel wide and the shaft three.
            for (int y = 0; y < hs[i]; ++y) {  // pointed tip, then a 3-pixel shaft
                int half = y == 0 ? 0 : 1;
                for (int x = xs[i] - half; x <= xs[i] + half; ++x)
                    t.set(x, 13 - hs[i] + y, C(gem, x < xs[i] ? 6 : x == xs[i] ? 5 : 3));
            }
        }
    } else {
        float rx = 4.8f + (v % 4) * 0.8f, ry = 3.8f + (v % 3) * 0.9f;
        // cy is set so the rock's bottom touches row 15. For v = 0, ry 3.8 gives cy 11.7.
        float cx = 8.0f, cy = 15.5f - ry;
        shaded_ellipse(t, cx, cy, rx, ry, r, 3);
        sprinkle(t, rng, 6, C(r, 2));  // grain
        sprinkle(t, rng, 3, C(r, 5));
        // Roughen the silhouette.
        for (int i = 0; i < 8; ++i) {
            int x = rng.range(0, 15), y = rng.range(0, 15);
            // Removes a random edge pixel that is open above, left or right, which roughens the
            // outline without cutting into the middle.
            if (t.solid(x, y) && (!t.solid(x, y - 1) || !t.solid(x - 1, y) || !t.solid(x + 1, y))) t.set(x, y, kTransparent);
        }
        crack(t, rng, static_cast<int>(cx) + rng.range(-2, 2), static_cast<int>(cy - ry + 2), 3, C(r, 1), 0);
        // Variants 5..9: odd ones turn pixels with nothing two rows above into moss, capping the
        // top two rows. Even ones get gold flecks.
        if (v >= 5 && v < 10) {  // moss cap or ore
            if (v % 2) {
                for (int y = 0; y < kTile; ++y)
                    for (int x = 0; x < kTile; ++x)
                        if (t.solid(x, y) && !t.solid(x, y - 2)) t.set(x, y, C(MOSS, 4 + (x % 3 == 0)));
            } else {
                for (int i = 0; i < 4; ++i) {
                    int x = rng.range(4, 11), y = rng.range(9, 13);
                    if (t.solid(x, y)) t.set(x, y, C(GOLD, 6));
                }
            }
        }
    }
    t.outline();
}

void draw_treasure(Tile& t, int v, Rng& rng) {
    (void)rng;
    if (v < 5) {  // coins: gold spinning frames, silver, copper
        // A shrinking horizontal radius makes the first three gold variants look like frames of a
        // spinning coin.
        static const float widths[] = {5.0f, 3.6f, 1.6f, 5.0f, 5.0f};
        static const Ramp metals[] = {GOLD, GOLD, GOLD, STONE, COPPER};
        Ramp m = metals[v];
        float w = widths[v];
        shaded_ellipse(t, 8.0f, 8.0f, w, 5.0f, m, 4);
        // The inner face and mark are skipped on the thinnest frame (width 1.6).
        if (w > 2.0f) {
            t.ellipse(8.0f, 8.0f, w - 1.6f, 3.4f, C(m, 3));
            t.vline(8, 6, 10, C(m, 6));  // embossed mark
            t.set(7, 5, C(m, 7));
        }
    } else if (v < 11) {  // gems
        static const Ramp gems[] = {RED, SAPPHIRE, PIPE, PURPLE, TEAL, PINK};
        // v 5..10 indexes the six gem colours.
        Ramp g = gems[v - 5];
        if (v == 10) {  // square step cut
            t.rect(4, 4, 11, 11, C(g, 4));
            t.rect(6, 6, 9, 9, C(g, 6));
            t.line(4, 4, 6, 6, C(g, 7));
            t.line(11, 11, 9, 9, C(g, 2));
            t.hline(5, 11, 11, C(g, 2));
            t.vline(11, 5, 11, C(g, 2));
            t.set(4, 4, kTransparent);
            t.set(11, 4, kTransparent);
            t.set(4, 11, kTransparent);
            t.set(11, 11, kTransparent);
            t.set(7, 7, C(SNOW, 7));
        } else if (v % 2) {  // cut diamond
            for (int y = 3; y < 13; ++y) {
                // The top rows 3..5 widen the half-width 2, 4, 6. From row 6 it narrows from 7 to
                // 0 at row 12, and each row spans 2*half pixels.
                int half = y < 6 ? 2 + (y - 3) * 2 : 7 - (y - 6) * 7 / 6;
                if (half < 0) half = 0;
                for (int x = 8 - half; x <= 7 + half; ++x) {
                    int s = y < 6 ? 6 : (x < 8 ? 4 : 2);
                    if (y == 5) s = 5;
                    t.set(x, y, C(g, s));
                }
            }
            t.set(6, 4, C(SNOW, 7));
        } else {  // oval cabochon
            shaded_ellipse(t, 8.0f, 8.0f, 4.0f, 5.5f, g, 4);
            t.set(6, 5, C(SNOW, 7));
            t.set(7, 5, C(g, 7));
        }
    } else if (v == 11) {  // stacks of coins
        const int stacks[3][2] = {{4, 3}, {11, 4}, {8, 1}};  // centre x, coins high (front stack last)
        for (const auto& st : stacks) {
            // The front stack starts two rows lower (row 14) than the back stacks (row 12) and is
            // drawn last.
            const int cx = st[0], n = st[1], y0 = st[0] == 8 ? 14 : 12;
            for (int k = 0; k < n; ++k) {
                int y = y0 - k * 2;
                t.rect(cx - 3, y - 1, cx + 3, y + 1, C(GOLD, 4));
                t.hline(cx - 3, cx + 3, y + 1, C(GOLD, 2));
                t.set(cx - 3, y - 1, kTransparent);
                t.set(cx + 3, y - 1, kTransparent);
            }
            // For the 4-coin stack at x 11: y0 12 gives its top coin's face on row 12 - 6 - 1 = 5.
            int top = y0 - (n - 1) * 2 - 1;  // the face of the top coin
            t.hline(cx - 2, cx + 2, top, C(GOLD, 6));
            t.set(cx - 1, top, C(GOLD, 7));
        }
    } else if (v == 12) {  // five-point star
        // Ten vertices of a five-point star, alternating outer tips and inner corners, on a scale
        // where the tips are 1 from the centre.
        static const float kStar[10][2] = {{0, -1}, {0.2245f, -0.309f}, {0.9511f, -0.309f}, {0.3633f, 0.118f},
                                           {0.5878f, 0.809f}, {0, 0.382f}, {-0.5878f, 0.809f}, {-0.3633f, 0.118f},
                                           {-0.9511f, -0.309f}, {-0.2245f, -0.309f}};
        for (int y = 0; y < kTile; ++y)
            for (int x = 0; x < kTile; ++x) {
                // Pixel centres are mapped into star units around (8, 8.8), with 7.6 pixels per
                // unit.
                float px = (x + 0.5f - 8.0f) / 7.6f, py = (y + 0.5f - 8.8f) / 7.6f;
                bool in = false;  // even-odd rule
                for (int a = 0, b = 9; a < 10; b = a++) {
                    float ax = kStar[a][0], ay = kStar[a][1], bx = kStar[b][0], by = kStar[b][1];
                    // Counts the edges crossed by a ray running right from the point. An odd count
                    // means inside.
                    if ((ay > py) != (by > py) && px < (bx - ax) * (py - ay) / (by - ay) + ax) in = !in;
                }
                // Shaded lighter toward the upper-left by the diagonal px + py.
                if (in) t.set(x, y, C(GOLD, px + py < -0.1f ? 6 : px + py < 0.3f ? 5 : 3));
            }
        t.set(7, 6, C(DARK, 1));
        t.set(9, 6, C(DARK, 1));
    } else if (v == 13) {  // ring
        t.disc(8.0f, 9.0f, 5.0f, C(GOLD, 4));
        // The transparent inner disc leaves a band 2 pixels wide.
        t.disc(8.0f, 9.0f, 3.0f, kTransparent);
        t.set(5, 6, C(GOLD, 7));
        shaded_ellipse(t, 8.0f, 3.5f, 2.2f, 2.0f, SAPPHIRE, 4);
    } else {  // crown
        t.rect(3, 8, 12, 12, C(GOLD, 4));
        t.hline(3, 12, 12, C(GOLD, 2));
        for (int i = 0; i < 3; ++i) {
            int x = 3 + i * 4 + (i == 2 ? 1 : 0);
            t.rect(x, 5, x + 1, 7, C(GOLD, 5));
            t.set(x, 4, C(GOLD, 7));
        }
        t.set(6, 10, C(RED, 5));
        t.set(9, 10, C(SAPPHIRE, 5));
    }
    t.outline();
}

// Pipe pieces: straights, elbows, tees, a cross and end caps, built from which arms exist.
void draw_pipe(Tile& t, int v, Rng& rng) {
    (void)rng;
    // One bit per side. A piece is described only by which sides its arms reach.
    enum { N = 1, E = 2, S = 4, W = 8 };
    // Variants 0..1 are straights, 2..5 elbows, 6..9 tees, 10 the cross and 11..14 single-arm end
    // caps.
    static const int arms[15] = {E | W, N | S, E | S, S | W, N | E, N | W,
                                 E | S | W, N | S | W, N | E | W, N | E | S, N | E | S | W,
                                 E, S, W, N};
    const int a = arms[v];
    const Ramp r = v < 10 ? PIPE : (v == 10 ? METAL : PIPE);
    static const int profile[8] = {1, 3, 5, 6, 5, 4, 3, 1};  // round shading across the pipe
    // The pipe body is rows or columns 4..11, eight pixels matching the eight profile entries.
    const int lo = 4, hi = 11;
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) {
            // Horizontal body: the band rows, on the left half if there is a west arm, the right
            // half if there is an east arm, and the centre square always.
            bool hband = y >= lo && y <= hi && ((x < 8 && (a & W)) || (x >= 8 && (a & E)) || (x >= lo && x <= hi));
            bool vband = x >= lo && x <= hi && ((y < 8 && (a & N)) || (y >= 8 && (a & S)) || (y >= lo && y <= hi));
            if (!hband && !vband) continue;
            int s;
            // Where both bands meet, the pixel takes horizontal shading if the piece has an east
            // or west arm.
            bool horizontal_here = hband && (!vband || (a & (E | W)));
            s = horizontal_here ? profile[y - lo] : profile[x - lo];
            // At a junction with both a horizontal and a vertical arm, the centre averages the two
            // profiles and adds one. The centre pixel gets (5 + 5) / 2 + 1 = 6.
            if (hband && vband && (a & (E | W)) && (a & (N | S))) s = (profile[y - lo] + profile[x - lo]) / 2 + 1;
            t.set(x, y, C(r, s));
        }
    // Flanges: a wider collar where each arm leaves the tile, or a cap on single-arm pieces.
    auto collar_h = [&](int x0) {
        // A two-column collar one pixel taller than the pipe on each side. Its top is shade 6, its
        // bottom shade 0, and the rest the profile plus one.
        for (int x = x0; x <= x0 + 1; ++x)
            for (int y = lo - 1; y <= hi + 1; ++y) t.set(x, y, C(r, y == lo - 1 ? 6 : y == hi + 1 ? 0 : profile[std::min(std::max(y - lo, 0), 7)] + 1));
    };
    auto collar_v = [&](int y0) {
        for (int y = y0; y <= y0 + 1; ++y)
            for (int x = lo - 1; x <= hi + 1; ++x) t.set(x, y, C(r, x == lo - 1 ? 6 : x == hi + 1 ? 0 : profile[std::min(std::max(x - lo, 0), 7)] + 1));
    };
    // Collars go at the tile edges, columns or rows 0..1 and 14..15, where an arm leaves the tile.
    if (a & W) collar_h(0);
    if (a & E) collar_h(14);
    if (a & N) collar_v(0);
    if (a & S) collar_v(14);
    if (v >= 11) {  // end cap: a collar and a dark opening at the tile centre
        // An east-only arm starts at the centre, so the collar goes at x 4..5 and the dark opening
        // at x 4. The other three directions mirror this.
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

void draw_mushroom(Tile& t, int v, Rng& rng) {
    static const Ramp caps[] = {RED, COPPER, PURPLE, GOLD, SAPPHIRE};
    const Ramp cap = caps[v % 5];
    const int count = 1 + v / 5;  // 1, 2 or 3 mushrooms
    // Drawn back to front, so the main mushroom (i = 0) ends up on top of the smaller ones.
    for (int i = count - 1; i >= 0; --i) {
        float scale = i == 0 ? 1.0f : 0.65f;
        float cx = count == 1 ? 8.0f : (i == 0 ? 6.5f : (i == 1 ? 12.0f : 2.8f));
        float rx = 5.5f * scale, ry = 4.0f * scale;
        // The cap top is at row 5 for the full-size mushroom and 8.5 for the small ones, so all of
        // them stand on the bottom row.
        float top = 15.0f - 10.0f * scale;
        // Stem
        int sx0 = static_cast<int>(cx - 1.5f * scale), sx1 = static_cast<int>(cx + 1.2f * scale);
        t.rect(sx0, static_cast<int>(top + ry), sx1, 15, C(CREAM, 5));
        t.vline(sx1, static_cast<int>(top + ry), 15, C(CREAM, 2));
        // Half-dome cap
        for (int y = 0; y < kTile; ++y)
            for (int x = 0; x < kTile; ++x) {
                float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - (top + ry)) / ry;
                // The dome is cut just below its centre line (dy <= 0.15), giving a half-dome cap.
                if (dy <= 0.15f && dx * dx + dy * dy <= 1.0f)
                    t.set(x, y, C(cap, 4 + sphere_light(static_cast<float>(x), static_cast<float>(y), cx, top + ry, rx)));
            }
        // Spots
        if (cap == RED || cap == PURPLE || v % 2 == 0) {
            for (int k = 0; k < 3; ++k) {
                // Only the full-size cap gets random x jitter. The three spots spread 2 pixels
                // apart.
                int x = static_cast<int>(cx) + rng.range(-3, 2) * (scale > 0.9f ? 1 : 0) + (k - 1) * 2;
                int y = static_cast<int>(top + ry) - 1 - rng.range(0, static_cast<int>(ry) - 1);
                // A spot is placed only on a pixel in the cap's own ramp, so it cannot land on the
                // stem or the background.
                if (t.get(x, y) >= C(cap, 0) && t.get(x, y) <= C(cap, 7)) t.set(x, y, C(CREAM, 7));
            }
        }
    }
    t.outline();
}

void draw_light_or_sign(Tile& t, int v, Rng& rng) {
    // A three-row flame with a bright core above a lava base, plus one random flicker pixel.
    auto flame = [&](int x, int y) {
        t.set(x, y - 3, C(GOLD, 7));
        t.rect(x - 1, y - 2, x + 1, y - 1, C(LAVA, 6));
        t.set(x, y - 2, C(GOLD, 7));
        t.rect(x - 1, y, x + 1, y, C(LAVA, 4));
        t.set(x + (rng.chance(50) ? 1 : -1), y - 3, C(LAVA, 5));
    };
    switch (v) {
    case 0: case 1: {  // wall torch (two flicker frames)
        // The two torch variants shift the handle right and the flame up by v, forming two frames.
        t.line(6 + v, 14, 8, 7, C(WOOD, 3));
        t.line(7 + v, 14, 9, 7, C(WOOD, 1));
        t.rect(7, 9, 9, 10, C(METAL, 3));
        flame(8, 6 - v);
        break;
    }
    case 2: {  // standing torch
        t.rect(7, 6, 8, 15, C(WOOD, 3));
        t.vline(7, 6, 15, C(WOOD, 5));
        t.rect(6, 5, 9, 6, C(METAL, 4));
        flame(8, 4);
        break;
    }
    case 3: {  // brazier
        t.rect(4, 8, 11, 10, C(METAL, 3));
        t.hline(4, 11, 8, C(METAL, 6));
        t.line(5, 11, 4, 15, C(METAL, 2));
        t.line(10, 11, 11, 15, C(METAL, 2));
        t.vline(7, 11, 15, C(METAL, 2));
        flame(6, 7);
        flame(9, 6);
        break;
    }
    case 4: case 5: {  // hanging lantern, lit / unlit
        t.vline(8, 0, 3, C(METAL, 2));
        t.rect(5, 4, 10, 5, C(METAL, 4));
        t.rect(5, 12, 10, 13, C(METAL, 2));
        t.rect(6, 6, 9, 11, C(v == 4 ? GOLD : GLASS, v == 4 ? 6 : 3));
        t.vline(5, 6, 11, C(METAL, 3));
        t.vline(10, 6, 11, C(METAL, 1));
        if (v == 4) t.rect(7, 8, 8, 9, C(GOLD, 7));
        break;
    }
    case 6: {  // candle
        t.rect(6, 7, 9, 14, C(CREAM, 6));
        t.vline(9, 7, 14, C(CREAM, 3));
        t.hline(4, 11, 15, C(METAL, 4));
        t.set(7, 6, C(DARK, 1));
        flame(7, 5);
        break;
    }
    case 7: case 8: case 9: {  // signposts: blank board, arrow right, arrow left
        t.rect(7, 8, 8, 15, C(WOOD, 3));
        t.vline(7, 8, 15, C(WOOD, 4));
        t.rect(2, 2, 13, 8, C(WOOD, 4));
        t.hline(2, 13, 2, C(WOOD, 6));
        t.hline(2, 13, 8, C(WOOD, 1));
        if (v == 7) {
            t.hline(4, 11, 4, C(DARK, 2));
            t.hline(4, 9, 6, C(DARK, 2));
        } else {
            // Variant 8 points right with its tip at x 11. Variant 9 points left with its tip at x
            // 4.
            int dir = v == 8 ? 1 : -1;
            int tip = v == 8 ? 11 : 4;
            t.hline(5, 10, 5, C(DARK, 1));
            t.set(tip - dir, 4, C(DARK, 1));
            t.set(tip - dir, 6, C(DARK, 1));
            t.set(tip, 5, C(DARK, 1));
            // Pointed end of the board.
            int edge = v == 8 ? 13 : 2;
            // Clearing the two corners on the arrow side makes the board pointed.
            t.set(edge, 2, kTransparent);
            t.set(edge, 8, kTransparent);
        }
        break;
    }
    case 10: {  // campfire
        t.line(3, 14, 12, 11, C(WOOD, 3));
        t.line(3, 11, 12, 14, C(WOOD, 2));
        flame(7, 11);
        flame(9, 10);
        t.set(8, 5, C(LAVA, 6));
        break;
    }
    case 11: case 12: {  // flag on a pole
        t.vline(3, 1, 15, C(METAL, 5));
        t.set(3, 0, C(GOLD, 6));
        Ramp cloth = v == 11 ? RED : SAPPHIRE;
        for (int y = 2; y < 9; ++y) {
            // Rows 2 and 8 are one pixel shorter, so the flag's free end is rounded.
            int len = 9 - (y == 2 || y == 8);
            // Every other group of 3 columns drops a row and brightens, which makes the cloth
            // wave.
            for (int x = 4; x < 4 + len; ++x) t.set(x, y + ((x / 3) % 2), C(cloth, 3 + ((x / 3) % 2) * 2));
        }
        break;
    }
    case 13: {  // street lamp
        t.vline(8, 4, 15, C(DARK, 3));
        t.hline(6, 10, 15, C(DARK, 3));
        t.rect(6, 1, 10, 4, C(GOLD, 6));
        t.hline(5, 11, 0, C(DARK, 3));
        t.set(8, 2, C(GOLD, 7));
        break;
    }
    default: {  // gravestone
        t.rect(4, 4, 11, 15, C(STONE, 4));
        t.rect(5, 3, 10, 3, C(STONE, 4));
        // The gravestone is bevelled before the carved cross, since bevel_sprite recolours every
        // opaque pixel.
        t.bevel_sprite(STONE, 4);
        t.vline(7, 6, 11, C(STONE, 1));
        t.hline(5, 9, 8, C(STONE, 1));
        t.hline(3, 12, 15, C(GRASS, 4));
        break;
    }
    }
    t.outline();
}

void draw_container(Tile& t, int v, Rng& rng) {
    if (v < 5) {  // chests: wood, iron-banded, open with gold, royal, small
        const Ramp body = v == 3 ? PURPLE : WOOD;
        const Ramp band = v == 1 ? METAL : GOLD;
        // The small chest (v 4) starts 3 rows lower.
        const int top = v == 4 ? 7 : 4;
        t.rect(2, top + 3, 13, 14, C(body, 3));
        if (v == 2) {  // open lid tilted back, coins inside
            t.rect(2, top - 2, 13, top + 1, C(body, 2));
            t.hline(2, 13, top - 2, C(body, 4));
            t.rect(3, top + 2, 12, top + 3, C(GOLD, 6));
            t.set(5, top + 1, C(GOLD, 7));
            t.set(9, top + 1, C(GOLD, 5));
        } else {
            t.rect(2, top, 13, top + 3, C(body, 4));
            t.hline(3, 12, top, C(body, 6));
        }
        t.hline(2, 13, top + 4, C(band, 4));
        t.vline(4, top, 14, C(band, 5));
        t.vline(11, top, 14, C(band, 3));
        t.rect(7, top + 3, 8, top + 6, C(band, 6));  // lock
        t.set(7, top + 5, C(DARK, 0));
        t.hline(2, 13, 14, C(body, 1));
    } else if (v < 9) {  // barrels
        const Ramp staves = v == 7 ? COPPER : WOOD;
        for (int y = 2; y < 16; ++y) {
            // The barrel bulges one pixel wider on rows 5..12.
            int bulge = (y > 4 && y < 13) ? 1 : 0;
            for (int x = 3 - bulge; x <= 12 + bulge; ++x) {
                // Every third column is a dark stave joint (shade 2). Other columns get shade 4,
                // plus 1 left of x 6 and minus 1 right of x 9. x = 4 gives 5 and x = 10 gives 3.
                int s = (x - 3) % 3 == 2 ? 2 : 4 - (x > 9) + (x < 6);
                t.set(x, y, C(staves, s));
            }
        }
        for (int y : {4, 11}) t.hline(2, 13, y, C(METAL, 3));
        // The top ellipse is a lid, or water for v 8.
        t.ellipse(8.0f, 2.5f, 5.0f, 1.6f, v == 8 ? C(WATER, 4) : C(staves, 5));  // lid or water
        if (v == 6) t.set(8, 7, C(RED, 5));  // painted mark
    } else if (v < 12) {  // clay pots and vases
        static const Ramp clays[] = {ROOF, COPPER, SAPPHIRE};
        Ramp c = clays[v - 9];
        shaded_ellipse(t, 8.0f, 10.0f, 5.0f, 5.0f, c, 4);
        t.rect(6, 3, 9, 5, C(c, 4));
        t.hline(5, 10, 3, C(c, 6));
        if (v == 11) t.hline(4, 11, 10, C(CREAM, 6));  // glaze band
    } else if (v < 14) {  // sacks
        Ramp c = v == 12 ? CREAM : SAND;
        shaded_ellipse(t, 8.0f, 10.5f, 5.5f, 5.0f, c, 3);
        t.rect(6, 3, 9, 5, C(c, 4));
        t.hline(6, 9, 5, C(WOOD, 2));  // tie
        t.set(5, 3, C(c, 5));
        t.set(10, 3, C(c, 5));
        if (v == 13) { t.set(7, 10, C(DARK, 3)); t.set(9, 10, C(DARK, 3)); t.set(8, 12, C(DARK, 3)); }
    } else {  // bucket
        // Rows 6..10 span x 4..11 and rows 11..14 span 3..12. Every third row is a darker hoop.
        for (int y = 6; y < 15; ++y) t.hline(4 + (15 - y) / 5 - 1, 11 - (15 - y) / 5 + 1, y, C(WOOD, y % 3 ? 4 : 2));
        t.hline(3, 12, 6, C(METAL, 5));
        t.ellipse(8.0f, 6.5f, 4.0f, 1.0f, C(WATER, 4));
        t.line(3, 6, 8, 1, C(METAL, 3));
        t.line(12, 6, 8, 1, C(METAL, 3));
    }
    // Two dark specks, which show only where they land on opaque pixels.
    sprinkle(t, rng, 2, C(DARK, 3));
    t.outline();
}

void draw_hazard_or_platform(Tile& t, int v, Rng& rng) {
    // Two spikes centred on x 4 and 12. Each half-width shrinks from 4 at the base to 1 at height
    // 10. The left half is lit, the right darker, and the outermost pixels one shade dimmer.
    auto spike_row = [&](bool up) {  // two big steel spikes on a stone base
        for (int i = 0; i < 2; ++i) {
            const int cx = 4 + i * 8;
            for (int h = 0; h < 11; ++h) {  // h = height above the base
                int half = 4 - (h * 4) / 11;
                int y = up ? 13 - h : 2 + h;
                for (int x = cx - half; x < cx + half; ++x) t.set(x, y, C(METAL, x < cx ? 6 - (x == cx - half) : 3 - (x == cx + half - 1)));
            }
            t.set(cx - 1, up ? 3 : 12, C(METAL, 7));  // glinting tip
        }
        t.rect(0, up ? 14 : 0, 15, up ? 15 : 1, C(STONE, 3));
        t.hline(0, 15, up ? 14 : 1, C(STONE, up ? 5 : 1));
    };
    switch (v) {
    case 0: spike_row(true); break;
    case 1: spike_row(false); break;
    case 2: case 3: {  // sideways spikes: transpose an upward row
        Tile up;
        // spike_row draws into t by reference. Swapping in a blank tile makes it draw the upward
        // row into up, and the second swap restores the empty t.
        std::swap(t, up);
        spike_row(true);
        std::swap(t, up);
        for (int y = 0; y < kTile; ++y)
            for (int x = 0; x < kTile; ++x) t.set(v == 2 ? 15 - y : y, x, up.get(x, y));
        break;
    }
    case 4: {  // sharpened wooden stakes
        for (int i = 0; i < 3; ++i) {
            int x = 2 + i * 5;
            t.rect(x, 5, x + 2, 15, C(WOOD, 3));
            t.vline(x, 5, 15, C(WOOD, 5));
            t.set(x + 1, 3, C(CREAM, 5));
            t.hline(x, x + 2, 4, C(CREAM, 4));
        }
        break;
    }
    case 5: case 6: case 7: {  // wooden platform: left, middle, right
        // The end pieces stop 2 pixels short on their open side.
        int x0 = v == 5 ? 2 : 0, x1 = v == 7 ? 13 : 15;
        t.rect(x0, 2, x1, 6, C(WOOD, 4));
        t.hline(x0, x1, 2, C(WOOD, 6));
        t.hline(x0, x1, 6, C(WOOD, 1));
        for (int x = x0 + 3; x < x1; x += 5) t.vline(x, 3, 5, C(WOOD, 2));
        t.line(v == 7 ? 11 : 4, 7, v == 7 ? 8 : 7, 12, C(WOOD, 2));  // support strut
        break;
    }
    case 8: case 9: case 10: {  // stone ledge: left, middle, right, with a grassy top
        int x0 = v == 8 ? 1 : 0, x1 = v == 10 ? 14 : 15;
        t.rect(x0, 3, x1, 9, C(STONE, 4));
        t.rect(x0, 10, x1, 11, C(STONE, 2));
        for (int x = x0; x <= x1; ++x) {
            t.set(x, 2, C(GRASS, 5));
            t.set(x, 3, C(GRASS, 3));
            if (rng.chance(30)) t.set(x, 1, C(GRASS, 6));
        }
        for (int x = x0 + 4; x < x1; x += 6) t.vline(x, 5, 9, C(STONE, 1));
        // The end pieces cut the lower, darker rows back under their open side.
        if (v == 8) t.rect(0, 10, 2, 11, kTransparent);
        if (v == 10) t.rect(13, 10, 15, 11, kTransparent);
        break;
    }
    case 11: {  // cloud platform
        shaded_ellipse(t, 5.0f, 8.0f, 4.5f, 3.5f, SNOW, 5);
        shaded_ellipse(t, 10.5f, 7.0f, 5.0f, 4.0f, SNOW, 5);
        shaded_ellipse(t, 8.0f, 10.0f, 6.5f, 2.5f, SNOW, 4);
        break;
    }
    case 12: {  // rope bridge
        for (int x = 0; x < kTile; ++x) {
            int sag = x > 2 && x < 13 ? 1 : 0;
            t.set(x, 4 + sag, C(CREAM, 4));
            if (x % 3 != 2) t.rect(x, 8 + sag, x, 10 + sag, C(WOOD, 4 - (x % 3)));
        }
        for (int x = 1; x < 16; x += 5) t.vline(x, 5, 8, C(CREAM, 3));
        break;
    }
    case 13: {  // steel girder
        t.rect(0, 3, 15, 4, C(ROOF, 4));
        t.rect(0, 11, 15, 12, C(ROOF, 3));
        for (int x = 0; x < kTile; ++x) {
            int d = x % 8;
            // d * 5 / 7 maps each 8-column panel onto 0..5 rows. The two mirrored diagonals form
            // an X in each panel.
            t.set(x, 5 + d * 5 / 7, C(ROOF, 2));
            t.set(x, 10 - d * 5 / 7, C(ROOF, 3));
        }
        for (int x = 1; x < 16; x += 7) t.set(x, 4, C(ROOF, 6));
        break;
    }
    default: {  // spring pad
        t.rect(3, 13, 12, 15, C(METAL, 3));
        // Alternating light and dark rows draw the coil.
        for (int y = 6; y < 13; ++y) t.hline(5, 10, y, y % 2 ? C(METAL, 6) : C(METAL, 2));
        t.rect(2, 4, 13, 5, C(RED, 4));
        t.hline(2, 13, 4, C(RED, 6));
        break;
    }
    }
    t.outline();
}

void draw_plant(Tile& t, int v, Rng& rng) {
    switch (v / 3) {
    case 0: {  // hanging vines from the top edge
        // Vines every 3 or 4 columns, starting at x 1 or 2 depending on v. Each hangs a random
        // 6..15 rows.
        for (int x = 1 + v % 2; x < kTile; x += 3 + v % 2) {
            int len = rng.range(6, 15);
            for (int y = 0; y < len; ++y) {
                int xx = x + ((y / 3) % 2);
                t.set(xx, y, C(LEAF, 3 + (y % 3 == 0)));
                if (y % 4 == 2) t.set(xx + 1, y, C(GRASS, 5));
            }
            // Variant 2 adds a blossom just below each vine's last pixel.
            if (v == 2) t.set(x, len, C(PINK, 6));
        }
        break;
    }
    case 1: {  // tall grass / reeds with cattails
        for (int i = 0; i < 6; ++i) {
            int x = 1 + i * 2 + rng.range(0, 1);
            int top = rng.range(2, 7);
            Ramp r = v == 3 ? GRASS : OLIVE;
            // Odd reeds lean one pixel over their top three rows.
            for (int y = top; y < 16; ++y) t.set(x + (y < top + 3 && i % 2 ? 1 : 0), y, C(r, y < top + 3 ? 5 : 3));
            if (v == 4 && i % 2 == 0) t.rect(x, top, x, top + 2, C(COPPER, 2));
            if (v == 5 && i % 2 == 1) t.set(x, top - 1, C(GOLD, 6));
        }
        break;
    }
    case 2: {  // ferns / wheat / corn
        if (v == 6) {  // fern
            for (int d = 0; d < 7; ++d) {
                t.set(8, 15 - d * 2, C(PIPE, 3));
                t.set(8, 14 - d * 2, C(PIPE, 3));
                // Leaflets shrink toward the top, from 6 at d = 0 to 2 at d = 6, and rise one row
                // every 3 pixels out.
                int w = 6 - d * 3 / 4;
                for (int k = 1; k <= w; ++k) {
                    t.set(8 - k, 14 - d * 2 - k / 3, C(PIPE, 4 + (k % 2)));
                    t.set(8 + k, 14 - d * 2 - k / 3, C(PIPE, 3 + (k % 2)));
                }
            }
        } else {  // wheat (v==7) or seedling rows (v==8)
            for (int i = 0; i < 4; ++i) {
                int x = 2 + i * 4;
                Ramp stalk = v == 7 ? GOLD : LIME;
                t.vline(x, 6, 15, C(stalk, 3));
                if (v == 7) {
                    for (int y = 2; y < 7; ++y) { t.set(x - 1, y, C(GOLD, 6)); t.set(x + 1, y, C(GOLD, 4)); }
                    t.vline(x, 1, 6, C(GOLD, 5));
                } else {
                    t.set(x - 1, 8, C(LIME, 5)); t.set(x - 2, 7, C(LIME, 6));
                    t.set(x + 1, 10, C(LIME, 4)); t.set(x + 2, 9, C(LIME, 5));
                }
            }
        }
        break;
    }
    case 3: {  // seaweed / coral / lily
        if (v == 9 || v == 10) {
            Ramp r = v == 9 ? TEAL : PIPE;
            for (int i = 0; i < 3; ++i) {
                int x = 3 + i * 4;
                // The fronds sway one column every 2 rows and alternate shades.
                for (int y = 3 + i % 2 * 3; y < 16; ++y) t.set(x + ((y / 2) % 2), y, C(r, 3 + (y % 2) * 2));
            }
        } else {  // coral
            t.rect(7, 8, 8, 15, C(PINK, 4));
            t.line(7, 10, 3, 5, C(PINK, 5));
            t.line(8, 9, 12, 3, C(PINK, 5));
            t.line(4, 6, 4, 2, C(PINK, 6));
            t.line(11, 4, 13, 2, C(PINK, 4));
            t.line(8, 8, 8, 2, C(PINK, 5));
        }
        break;
    }
    default: {  // cobweb / hanging moss / roots
        // Built from neutral greys 12, 13 and 10 (indices 13, 14 and 11), which no ramp uses.
        if (v == 12) {  // cobweb in the top-left corner
            for (int i = 0; i < 16; ++i) {
                t.set(i, 0, Grey(13));
                t.set(0, i, Grey(13));
                if (i < 14) t.set(i, i, Grey(12));
            }
            for (int k = 4; k < 16; k += 4) {
                t.line(k, 0, k * 3 / 4, k * 3 / 4, Grey(10));
                t.line(0, k, k * 3 / 4, k * 3 / 4, Grey(10));
            }
            return;  // a web has no outline
        }
        if (v == 13) {  // hanging moss
            for (int x = 0; x < kTile; ++x) {
                // Strands hang 2..8 rows by the pattern (5x + 3) % 7, with alternate columns in
                // two shades.
                int len = 2 + (x * 5 + 3) % 7;
                t.vline(x, 0, len, C(MOSS, 3 + x % 2));
            }
        } else {  // roots coming down from above
            t.line(4, 0, 6, 8, C(DIRT, 3));
            t.line(6, 8, 5, 13, C(DIRT, 3));
            t.line(10, 0, 9, 6, C(DIRT, 4));
            t.line(9, 6, 12, 11, C(DIRT, 3));
            t.line(7, 0, 8, 4, C(DIRT, 2));
        }
        break;
    }
    }
    t.outline();
}

void draw_item(Tile& t, int v, Rng& rng) {
    (void)rng;
    // The heart is two discs over a triangle that narrows by one pixel per side each row. The
    // empty heart then darkens every opaque pixel in x 8..15, and the highlight goes on after.
    auto heart = [&](Ramp r, bool full) {
        t.disc(5.0f, 6.0f, 3.6f, C(r, 4));
        t.disc(11.0f, 6.0f, 3.6f, C(r, 4));
        for (int y = 6; y < 15; ++y) t.hline(1 + (y - 6), 14 - (y - 6), y, C(r, 4));
        if (!full)  // right half emptied: a dark socket
            for (int y = 0; y < kTile; ++y)
                for (int x = 8; x < kTile; ++x)
                    if (t.solid(x, y)) t.set(x, y, C(DARK, 3));
        t.set(4, 4, C(r, 7));
        t.set(3, 5, C(r, 6));
        t.set(5, 4, C(r, 6));
    };
    // After the ball, opaque pixels above row 8 turn to light glass, leaving the liquid below.
    auto potion = [&](Ramp r) {
        shaded_ellipse(t, 8.0f, 10.5f, 4.5f, 4.5f, r, 4);
        for (int y = 6; y < 10; ++y)
            for (int x = 4; x < 12; ++x)
                if (t.solid(x, y) && y < 8) t.set(x, y, C(GLASS, 6));  // glass above the liquid
        t.rect(7, 3, 8, 6, C(GLASS, 6));
        t.rect(7, 2, 8, 2, C(WOOD, 4));  // cork
        t.set(5, 9, C(SNOW, 7));
    };
    // A ring with a transparent hole, a two-line shaft and three tooth pixels.
    auto key = [&](Ramp r) {
        t.disc(4.5f, 5.5f, 3.5f, C(r, 5));
        t.disc(4.5f, 5.5f, 1.5f, kTransparent);
        t.line(7, 7, 13, 13, C(r, 4));
        t.line(7, 8, 12, 13, C(r, 2));
        t.set(11, 13, C(r, 4));
        t.set(12, 11, C(r, 4));
        t.set(10, 12, C(r, 4));
    };
    switch (v) {
    case 0: heart(RED, true); break;
    case 1: heart(RED, false); break;
    case 2: potion(RED); break;
    case 3: potion(SAPPHIRE); break;
    case 4: potion(PIPE); break;
    case 5: key(GOLD); break;
    case 6: key(STONE); break;
    case 7: {  // sword
        t.line(3, 12, 12, 3, C(METAL, 6));
        t.line(4, 12, 12, 4, C(METAL, 4));
        t.set(13, 2, C(METAL, 7));
        t.line(2, 10, 5, 13, C(GOLD, 5));  // cross guard
        t.rect(1, 13, 2, 14, C(WOOD, 3));
        t.set(0, 15, C(GOLD, 6));
        break;
    }
    case 8: {  // shield
        for (int y = 1; y < 15; ++y) {
            // The half-width is 6 down to row 8 and then shrinks one per row. Row 13 is 2 pixels
            // wide and row 14's range is empty, which forms the point.
            int half = y < 9 ? 6 : 6 - (y - 8);
            t.hline(8 - half, 7 + half, y, C(SAPPHIRE, 4));
        }
        // Bevelled before the gold cross is added, since bevelling recolours all opaque pixels.
        t.bevel_sprite(SAPPHIRE, 4);
        t.vline(7, 2, 13, C(GOLD, 6));
        t.vline(8, 2, 13, C(GOLD, 4));
        t.hline(3, 12, 6, C(GOLD, 5));
        break;
    }
    case 9: {  // bomb
        shaded_ellipse(t, 7.0f, 10.0f, 5.0f, 5.0f, DARK, 4);
        t.rect(6, 4, 8, 5, C(METAL, 3));
        t.line(8, 3, 11, 1, C(CREAM, 4));
        t.set(12, 0, C(GOLD, 7));
        t.set(12, 1, C(LAVA, 6));
        break;
    }
    case 10: {  // scroll
        t.rect(3, 3, 12, 12, C(CREAM, 5));
        t.rect(2, 2, 13, 3, C(CREAM, 3));
        t.rect(2, 12, 13, 13, C(CREAM, 3));
        t.hline(2, 13, 2, C(CREAM, 6));
        // Text lines alternate length: rows 5 and 9 end at x 10, row 7 at x 8.
        for (int y = 5; y < 11; y += 2) t.hline(4, 11 - (y % 4), y, C(DARK, 3));
        break;
    }
    case 11: {  // apple
        shaded_ellipse(t, 8.0f, 9.5f, 5.5f, 5.0f, RED, 4);
        t.vline(8, 2, 4, C(WOOD, 2));
        t.set(9, 3, C(PIPE, 5));
        t.set(10, 2, C(PIPE, 4));
        break;
    }
    case 12: {  // book
        t.rect(3, 2, 12, 14, C(PURPLE, 3));
        t.vline(3, 2, 14, C(PURPLE, 1));
        t.rect(4, 13, 12, 13, C(CREAM, 6));
        t.rect(6, 5, 10, 6, C(GOLD, 6));
        t.hline(4, 12, 2, C(PURPLE, 5));
        break;
    }
    case 13: {  // axe
        t.line(4, 14, 10, 3, C(WOOD, 3));
        t.line(5, 14, 11, 3, C(WOOD, 4));
        t.rect(9, 1, 13, 5, C(METAL, 5));
        t.vline(13, 1, 6, C(METAL, 7));
        t.set(9, 1, kTransparent);
        break;
    }
    default: {  // magic staff with an orb
        t.line(4, 15, 10, 5, C(WOOD, 3));
        t.line(5, 15, 11, 5, C(WOOD, 2));
        shaded_ellipse(t, 11.5f, 3.5f, 3.0f, 3.0f, TEAL, 4);
        t.set(10, 2, C(SNOW, 7));
        break;
    }
    }
    t.outline();
}

// ---------------------------------------------------------------------------------------------
// Sheet layout: 32 families of 15 tiles, two per row
// ---------------------------------------------------------------------------------------------

using DrawFn = void (*)(Tile&, int, Rng&);

// One block of 15 variants on the sheet.
struct Family {
    const char* name;
    DrawFn draw;
    // build_sheet checks this flag: sprite tiles must contain a transparent pixel and opaque tiles
    // must contain none.
    bool sprite;  // true: transparent background; false: fully opaque
};

// 480 / 15 = 32. It must equal the number of entries in kFamilies.
constexpr int kFamilyCount = kTileCount / kFamilyWidth;  // 32

// Array position fixes where a family lands: family f, variant v becomes tile 15f + v. Shore (17)
// variant 0 is tile 255, at column 15 of row 8. Reordering entries moves tiles on the sheet.
const Family kFamilies[kFamilyCount] = {
    {"grass", draw_grass, false},          {"dirt", draw_dirt, false},
    {"sand", draw_sand, false},            {"water", draw_water, false},
    {"stone", draw_stone, false},          {"cobble", draw_cobble, false},
    {"brick", draw_brick, false},          {"planks", draw_planks, false},
    {"roof", draw_roof, false},            {"lava", draw_lava, false},
    {"ice", draw_ice, false},              {"snow", draw_snow, false},
    {"metal", draw_metal, false},          {"crate", draw_crate, false},
    {"door", draw_door, false},            {"window", draw_window, false},
    {"grass-dirt edge", draw_grass_dirt, false}, {"shore", draw_shore, false},
    {"ladder", draw_ladder, true},         {"fence", draw_fence, true},
    {"flowers", draw_flowers, true},       {"bush", draw_bush, true},
    {"tree", draw_tree, true},             {"rock", draw_rock, true},
    {"coins and gems", draw_treasure, true}, {"pipe", draw_pipe, true},
    {"mushroom", draw_mushroom, true},     {"light and sign", draw_light_or_sign, true},
    {"container", draw_container, true},   {"hazard and platform", draw_hazard_or_platform, true},
    {"plant", draw_plant, true},           {"item", draw_item, true},
};

// Tile pixels may use the grey and ramp indices. Index 0 is not counted here and is judged by the
// sprite rule instead.
bool uses_reserved(const Tile& t) {
    for (uint8_t c : t.px)
        if (c == kPanel || c == kMinimapBacking || c == kBackground || c == kInk || c == kUiHighlight ||
            c == kUiPanelLight || c == kUiSelection || c == kUiInkDim)
            return true;
    return false;
}

bool has_transparent(const Tile& t) {
    for (uint8_t c : t.px)
        if (c == kTransparent) return true;
    return false;
}

// Draws every tile; returns false (with a reason) if a tile breaks the sheet's rules.
bool build_sheet(std::vector<uint8_t>& sheet, std::string& error) {
    // The whole sheet starts transparent, and each tile is copied over its own 16x16 cell.
    sheet.assign(static_cast<size_t>(kSheetWidth * kSheetHeight), kTransparent);
    // Holds every finished tile's pixels, so an exact repeat of any earlier tile is caught.
    std::set<std::array<uint8_t, kTile * kTile>> seen;
    for (int i = 0; i < kTileCount; ++i) {
        const Family& f = kFamilies[i / kFamilyWidth];
        const int variant = i % kFamilyWidth;
        Tile t;
        // Each tile gets its own generator seeded from its index. Changing one drawing function
        // changes only the tiles that call it, and moving a family changes the draws its tiles
        // see.
        Rng rng(static_cast<uint32_t>(i) * 7919u + 17u);
        f.draw(t, variant, rng);
        char where[96];
        // snprintf cuts the label at 95 characters, well above the longest family name plus the
        // numbers.
        std::snprintf(where, sizeof where, "tile %d (%s %d)", i, f.name, variant);
        // The first rule a tile breaks ends the build with its label. The sheet is then left
        // partly filled and main discards it.
        if (uses_reserved(t)) { error = std::string(where) + " uses a reserved colour"; return false; }
        if (f.sprite != has_transparent(t)) {
            error = std::string(where) + (f.sprite ? " has no transparent pixel" : " has a transparent pixel");
            return false;
        }
        if (!seen.insert(t.px).second) { error = std::string(where) + " repeats an earlier tile"; return false; }
        // Tile i sits at column i % 30 and row i / 30. Tile 47 goes to left 16*17 = 272, top 16.
        const int left = kTile * (i % kColumns), top = kTile * (i / kColumns);
        for (int y = 0; y < kTile; ++y)
            for (int x = 0; x < kTile; ++x)
                sheet[static_cast<size_t>((top + y) * kSheetWidth + left + x)] = t.get(x, y);
    }
    return true;
}

// Checks entries in index order, so a repeat is reported at the later index. If a ramp produced
// 63,63,63 the error would name entry 255, the white ink. This keeps every tile colour apart from
// the UI colours and from each other.
bool palette_distinct(const Palette& pal, std::string& error) {
    std::set<std::array<int, 3>> seen;
    for (int i = 0; i < 256; ++i) {
        const Rgb& c = pal[static_cast<size_t>(i)];
        if (c.r < 0 || c.r > 63 || c.g < 0 || c.g > 63 || c.b < 0 || c.b > 63) {
            error = "palette entry " + std::to_string(i) + " out of range";
            return false;
        }
        if (!seen.insert({c.r, c.g, c.b}).second) {
            error = "palette entry " + std::to_string(i) + " repeats an earlier colour";
            return false;
        }
    }
    return true;
}

// Copies the pixels and narrows each component to a byte. palette_distinct has already checked
// them to 0..63, so narrowing keeps the values unchanged.
Sheet to_sheet(const std::vector<uint8_t>& pixels, const Palette& pal) {
    Sheet sheet;
    sheet.pixels = pixels;
    for (size_t i = 0; i < pal.size(); ++i)
        sheet.palette[i] = {uint8_t(pal[i].r), uint8_t(pal[i].g), uint8_t(pal[i].b)};
    return sheet;
}

}  // namespace

int main(int argc, char** argv) {
    // Exit status 2 means wrong arguments and 1 means a failed build or write.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.dat\n", argc > 0 ? argv[0] : "make_datafile");
        return 2;
    }
    std::string error;
    const Palette pal = build_palette();
    std::vector<uint8_t> sheet;
    // The || stops early, so a palette error skips drawing the sheet entirely.
    if (!palette_distinct(pal, error) || !build_sheet(sheet, error)) {
        std::fprintf(stderr, "make_datafile: %s\n", error.c_str());
        return 1;
    }
    // The whole file is built in memory before anything is written.
    const std::vector<uint8_t> bytes = datafile_bytes(to_sheet(sheet, pal));
    // Hands write_file_atomically a callback that writes the full byte buffer to the descriptor it
    // opens and returns write_all's result.
    auto write = [&](int fd) { return write_all(fd, bytes.data(), bytes.size()); };
    // Any failure is reported with the message it put in error.
    if (!write_file_atomically(argv[1], write, error)) {
        std::fprintf(stderr, "make_datafile: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
