#include "map/terrain_brush.h"

namespace {

// The cells touching grid point (x, y) and which of their corners lies on it.
struct Touch {
    int dx, dy;
    Corner corner;
};
constexpr Touch kTouches[] = {
    {-1, -1, Corner::BottomRight}, {0, -1, Corner::BottomLeft}, {-1, 0, Corner::TopRight}, {0, 0, Corner::TopLeft}};

// The corner a cell of the set gives point (x, y); 0 when none does.
uint8_t known_point(const TileMap& map, int layer, const TerrainTable& table, int set, int32_t x,
                    int32_t y) {
    for (const Touch& t : kTouches) {
        const int32_t cx = x + t.dx, cy = y + t.dy;
        if (!map.contains(layer, cx, cy)) continue;
        Corners c;
        if (table.set_of(map.cell(layer, cx, cy).index, c) == set) return corner(c, t.corner);
    }
    return 0;
}

}  // namespace

bool paint_terrain_corner(const TileMap& map, int layer, const TerrainTable& table, int set,
                          uint8_t terrain, int32_t px, int32_t py, TerrainRng& rng,
                          std::vector<CellWrite>& out) {
    // The 3x3 grid points around (px, py), the middle one painted.
    uint8_t point[3][3];
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            uint8_t v = terrain;
            if (dx != 0 || dy != 0) {
                const uint8_t known = known_point(map, layer, table, set, px + dx, py + dy);
                if (known != 0) v = known;
            }
            point[dy + 1][dx + 1] = v;
        }
    const std::size_t start = out.size();
    for (const Touch& t : kTouches) {
        const int32_t cx = px + t.dx, cy = py + t.dy;
        if (!map.contains(layer, cx, cy)) continue;
        const int gx = t.dx + 1, gy = t.dy + 1;  // the cell's top-left point in `point`
        const Corners want = {point[gy][gx], point[gy][gx + 1], point[gy + 1][gx + 1], point[gy + 1][gx]};
        Corners have;
        if (table.set_of(map.cell(layer, cx, cy).index, have) == set && have == want) continue;
        const TerrainCandidates* c = table.match(set, want);
        if (!c) {
            out.resize(start);
            return false;
        }
        out.push_back({cx, cy, rng.pick(*c)});
    }
    return true;
}
