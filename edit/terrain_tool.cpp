/*
 * Builds the terrain table for the map's tile size and paints terrain along the mouse's path.
 * terrain_mouse keeps the last grid point painted in TerrainTool, so each frame paints the line
 * from there to the new point and a fast drag leaves no gaps. A corner that no tile fits is
 * reported once per stroke, through a misfit flag that stays set until both buttons are up.
 */
#include "edit/terrain_tool.h"

#include <cstdlib>

#include "edit/map_edit.h"
#include "platform/platform.h"

namespace {

constexpr uint8_t kFirstTerrain = 1;  // what the right button paints

// Every grid point of the line from (x0, y0) to (x1, y1), both ends included (Bresenham).
template <typename Visit>
void each_point(int32_t x0, int32_t y0, int32_t x1, int32_t y1, Visit visit) {
    // dy is kept negative so that one error term covers every direction of the line.
    const int32_t dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int32_t step_x = x0 < x1 ? 1 : -1, step_y = y0 < y1 ? 1 : -1;
    int32_t err = dx + dy;
    for (;;) {
        visit(x0, y0);
        if (x0 == x1 && y0 == y1) return;
        const int32_t e2 = 2 * err;
        // When both tests pass, x and y both step in the same pass, which moves one point
        // diagonally.
        if (e2 >= dy) err += dy, x0 += step_x;
        if (e2 <= dx) err += dx, y0 += step_y;
    }
}

}  // namespace

const TerrainTable& terrain_table_for(TerrainTool& tool, const TerrainSets& terrains, int tile_size) {
    // Rebuilt only when the tile size differs, and the choice is reset to the first set and
    // terrain 1.
    if (tool.table_tile_size != tile_size) {
        tool.table = TerrainTable(terrains, tile_size);
        tool.table_tile_size = tile_size;
        tool.set = 0;
        tool.terrain = 1;
    }
    return tool.table;
}

int32_t nearest_grid_point(int32_t map_pixel, int tile_size) {
    const int32_t p = map_pixel + tile_size / 2;
    // Half a tile is added, then the result is floored. At size 16, pixel 7 gives 0, pixel 8 gives
    // 1 and pixel -9 gives -1. The negative branch rounds down where plain division would round
    // toward zero.
    return p >= 0 ? p / tile_size : -((-p + tile_size - 1) / tile_size);
}

bool terrain_mouse(TerrainTool& tool, Document& d, int layer, int button, int32_t px, int32_t py) {
    if ((platform::mouse_b() & 3) == 0) tool.misfit = false;  // the stroke is over
    if (button == 0) {
        tool.stroking = false;
        return false;
    }
    const TerrainTable& table = terrain_table_for(tool, d.terrains, d.map.tile_size);
    // With no such set, nothing is painted and the stroke's last point is not moved.
    if (std::size_t(tool.set) >= table.sets().size()) return false;
    const uint8_t terrain = button == 1 ? uint8_t(tool.terrain) : kFirstTerrain;
    // A stroke's first call starts the line at the pointer itself, so it paints a single point.
    const int32_t x0 = tool.stroking ? tool.last_x : px, y0 = tool.stroking ? tool.last_y : py;
    bool first_misfit = false;
    each_point(x0, y0, px, py, [&](int32_t x, int32_t y) {
        // Grid points are cell corners: 0..width and 0..height inclusive, one more than the cells
        // each way.
        if (x < 0 || y < 0 || x > d.map.width || y > d.map.height) return;
        if (!paint_terrain(d, layer, table, tool.set, terrain, x, y, tool.rng) && !tool.misfit)
            tool.misfit = first_misfit = true;
    });
    tool.stroking = true;
    tool.last_x = px, tool.last_y = py;
    return first_misfit;
}
