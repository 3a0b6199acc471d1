/*
 * Draws tiles, flag markers and grid lines through a window of cells derived from the scroll, the
 * tile size and the zoom. Each call walks the window and places cells with view_pixel. Allegro
 * clips anything that falls past the target's edges. draw_layers counts the tile entries of the
 * stack to find their layer numbers and hands every other visible entry to draw_rule_layer.
 */
#include "render/map_view.h"

#include <algorithm>

#include "map/tile_sheet.h"
#include "map/view_zoom.h"
#include "platform/display.h"
#include "render/flipped_tile.h"
#include "render/zoomed_tiles.h"

namespace {

constexpr int kMarkerSide = 3;  // a solid marker's side at zoom 1

// The cells that can appear on the target, and where cell (i, j) lands.
struct ViewWindow {
    int x0, y0, x1, y1, ts, zoom;
    int32_t sx, sy;

    ViewWindow(const BITMAP* target, const TileMap& map, int32_t sx_, int32_t sy_, int zoom_)
        : ts(map.tile_size), zoom(zoom_), sx(sx_), sy(sy_) {
        // With a negative scroll, x0 can be zero or below; first_i clamps it to 0.
        x0 = sx / ts;
        y0 = sy / ts;
        // One extra column covers a partial cell: for a target 320 wide at zoom 2 with ts 16 and
        // sx 0, x1 = 0 + 40 + 1 = 41, capped at width - 1.
        x1 = std::min(map.width - 1, x0 + target->w * zoom / ts + 1);
        y1 = std::min(map.height - 1, y0 + target->h * zoom / ts + 1);
    }
    int screen_x(int i) const { return int(view_pixel(int64_t(i) * ts, sx, zoom)); }
    int screen_y(int j) const { return int(view_pixel(int64_t(j) * ts, sy, zoom)); }
    // Columns and rows left of or above the map are skipped.
    int first_i() const { return std::max(x0, 0); }
    int first_j() const { return std::max(y0, 0); }
};

// Only cells of the window, which lies inside the map.
const Tile& at(const TileMap& map, int layer, int i, int j) {
    return map.tiles[size_t(map.cell_index(layer, i, j))];
}

}  // namespace

void draw_layer(BITMAP* target, const TileMap& map, BITMAP* sheet, int32_t sx, int32_t sy, int layer, int zoom) {
    if (layer < 0 || layer >= map.layers) return;
    const ViewWindow win(target, map, sx, sy, zoom);
    for (int i = win.first_i(); i <= win.x1; ++i)
        for (int j = win.first_j(); j <= win.y1; ++j) {
            const Tile& t = at(map, layer, i, j);
            // Indices not held on the sheet at kViewTileSize are skipped.
            if (!tile_on_sheet(t.index, kViewTileSize)) continue;
            if (zoom == 1)
                draw_flipped_tile(target, sheet, t.index, kViewTileSize, t.flips, win.screen_x(i), win.screen_y(j));
            else
                draw_zoomed_tile(target, sheet, t.index, zoom, t.flips, win.screen_x(i), win.screen_y(j));
        }
}

void draw_layers(BITMAP* target, const TileMap& map, BITMAP* sheet, int32_t sx, int32_t sy, int zoom,
                 const GridLook& look) {
    int k = 0;  // the tile layer number of the stack entry
    for (size_t i = 0; i < map.stack.size(); ++i) {
        const Layer& l = map.stack[i];
        if (l.kind == LayerKind::Tiles) {
            if (k < map.layers && l.visible) draw_layer(target, map, sheet, sx, sy, k, zoom);
            // k only advances while below map.layers, so tile entries past the map's layer count
            // are never drawn.
            k += k < map.layers;
        } else if (l.visible) {
            draw_rule_layer(target, map, i, sheet, sx, sy, zoom, look);
        }
    }
}

void draw_solid_markers(BITMAP* target, const TileMap& map, int32_t sx, int32_t sy, int zoom) {
    const ViewWindow win(target, map, sx, sy, zoom);
    // Rounding up shrinks the marker with zoom: zoom 1 gives 3, zoom 2 gives 2, zoom 4 gives 1.
    const int side = (kMarkerSide + zoom - 1) / zoom;
    for (int i = win.first_i(); i <= win.x1; ++i)
        for (int j = win.first_j(); j <= win.y1; ++j) {
            // Only layer 0's flags[0] marks a cell here, unlike the any-layer test of
            // draw_solid_hatch.
            if (!at(map, 0, i, j).flags[0]) continue;
            const int x = win.screen_x(i), y = win.screen_y(j);
            rectfill(target, x, y, x + side - 1, y + side - 1, kInk);
        }
}

void draw_door_markers(BITMAP* target, const TileMap& map, int32_t sx, int32_t sy, int zoom) {
    // Zoom 1 gives 5x7; zoom 2 and zoom 4 both give 2x3.
    const int w = std::max(5 / zoom, 2), h = std::max(7 / zoom, 3);  // the rim's outline
    const ViewWindow win(target, map, sx, sy, zoom);
    for (int i = win.first_i(); i <= win.x1; ++i)
        for (int j = win.first_j(); j <= win.y1; ++j) {
            bool door = false;
            for (int k = 0; k < map.layers && !door; ++k) door = at(map, k, i, j).flags[1];
            if (!door) continue;
            const int x1 = win.screen_x(i + 1) - 1, y1 = win.screen_y(j + 1) - 1;
            // The top is kept inside the cell, so a cell shorter than the mark cuts the mark off
            // at its top.
            const int x0 = x1 - w + 1, y0 = std::max(y1 - h + 1, win.screen_y(j));
            rectfill(target, x0, y0, x1, y1, kBackground);
            // An ink rectangle inset by one pixel on the background one leaves a one-pixel rim.
            rectfill(target, x0 + 1, y0 + 1, x1 - 1, y1 - 1, kInk);
        }
}

void draw_grid(BITMAP* target, const TileMap& map, int zoom) {
    const int ts = map.tile_size;
    // The grid ignores the scroll: lines start at pixel 0 and step to view_pixel of each next
    // multiple of the tile size until past the target.
    for (int k = 0, x = 0; x < target->w; x = int(view_pixel(int64_t(++k) * ts, 0, zoom)))
        line(target, x, 0, x, target->h, kInk);
    for (int k = 0, y = 0; y < target->h; y = int(view_pixel(int64_t(++k) * ts, 0, zoom)))
        line(target, 0, y, target->w, y, kInk);
}
