/*
 * Draws the tiles that an integer grid's or auto-layer's rules laid and, for a grid, colours for
 * its values over them. draw_rule_layer checks the stack place and the layer kind, then
 * draw_output picks the tiles. It tries every output tile when the layer has no chunks, and
 * otherwise only the chunks whose tiles can reach the target. draw_output_tile culls each tile,
 * then draws it whole or through the dither in draw_faded_tile. draw_values then paints the
 * visible cells of nonzero value. Both the faded path and draw_values write single bytes straight
 * into target->line, inside its clip rectangle.
 */
#include "render/rule_layer_view.h"

#include <algorithm>
#include <vector>

#include "map/tile_sheet.h"
#include "map/view_zoom.h"
#include "render/flipped_tile.h"
#include "render/value_colour.h"
#include "render/zoomed_tiles.h"

namespace {

// A Bayer matrix: any share of its cells is spread evenly, and the palette's colours stay the
// art's own, where blending would need a table of mixed colours that an arbitrary 256-colour
// palette matches poorly.
constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
// With 8 of the 16 dither cells drawn, a value's colour covers every other pixel and the tiles
// show through the rest.
constexpr float kValueAlpha = 0.5f;

// Zoom 1 draws the tile from the sheet at full size; any other zoom draws it from the shrunk
// images.
void draw_tile(BITMAP* target, BITMAP* sheet, int index, int zoom, uint8_t flips, int x, int y) {
    if (zoom == 1)
        draw_flipped_tile(target, sheet, index, kViewTileSize, flips, x, y);
    else
        draw_zoomed_tile(target, sheet, index, zoom, flips, x, y);
}

// Drawn whole into a scratch bitmap, then copied through the dither where it is not colour 0.
void draw_faded_tile(BITMAP* target, BITMAP* sheet, const AutoTile& t, int zoom, int x, int y) {
    // One tile's side in screen pixels at this zoom.
    const int side = kViewTileSize / zoom;
    BITMAP* scratch = create_bitmap_ex(8, side, side);
    // If the scratch bitmap cannot be made, this faded tile is left out.
    if (!scratch) return;
    // Colour 0 is the mask, so pixels the tile leaves transparent stay 0 and are skipped below.
    clear_to_color(scratch, 0);
    draw_tile(scratch, sheet, t.tile, zoom, t.flips, 0, 0);
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i) {
            const int c = scratch->line[j][i];
            const int tx = x + i, ty = y + j;
            // A pixel is written only inside the clip rectangle (cl and ct inclusive, cr and cb
            // exclusive). It is also written only where the dither cell at the target's own
            // position is drawn. Because of that, neighbouring tiles of the same alpha join into
            // one even pattern.
            if (c != 0 && tx >= target->cl && ty >= target->ct && tx < target->cr && ty < target->cb && dither_shows(t.alpha, tx, ty))
                target->line[ty][tx] = uint8_t(c);
        }
    destroy_bitmap(scratch);
}

void draw_output_tile(BITMAP* target, const AutoTile& t, BITMAP* sheet, int32_t sx, int32_t sy, int zoom) {
    const int side = kViewTileSize / zoom;
    // Tiles off the sheet, and tiles of alpha 0 or less, draw nothing.
    if (!tile_on_sheet(t.tile, kViewTileSize) || t.alpha <= 0) return;
    const int64_t x = view_pixel(t.x, sx, zoom), y = view_pixel(t.y, sy, zoom);
    // A tile wholly outside the target is dropped while x and y are still 64-bit, before the int
    // casts below.
    if (x + side <= 0 || y + side <= 0 || x >= target->w || y >= target->h) return;
    if (t.alpha >= 1)
        draw_tile(target, sheet, t.tile, zoom, t.flips, int(x), int(y));
    else
        draw_faded_tile(target, sheet, t, zoom, int(x), int(y));
}

// Divides rounding toward minus infinity for b > 0. For example, floor_over(-1, 256) is -1 and
// floor_over(-257, 256) is -2, where plain / would give 0 and -1.
int64_t floor_over(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Kept by chunks, only those whose tiles can reach the view are visited: their cells, grown by
// how far any chunk's tiles lie past its cells, overlap what the target shows.
void draw_output(BITMAP* target, const Layer& layer, BITMAP* sheet, int32_t sx, int32_t sy, int zoom) {
    const auto each = [&](const AutoTile& t) { draw_output_tile(target, t, sheet, sx, sy, zoom); };
    const RuleChunks& k = layer.chunks;
    // A layer without chunks has each of its output tiles tried in turn.
    if (k.empty()) {
        for (const AutoTile& t : layer.output) each(t);
        return;
    }
    // One chunk's side in map pixels. A tile size below 1 counts as 1, so span is never 0 as a
    // divisor.
    const int64_t span = int64_t(kRuleChunkSide) * std::max(1, k.tile_size);
    // The view is widened by how far tiles lie past their chunk's cells, plus one tile. A tile
    // whose cell is outside the view but whose picture reaches in is still visited.
    const int64_t margin = int64_t(k.reach) + kViewTileSize;
    const int64_t cx1 = floor_over(int64_t(sx) - margin, span), cy1 = floor_over(int64_t(sy) - margin, span);
    // The far edge is the scroll plus the target's size in map pixels, at zoom map pixels per
    // screen pixel.
    const int64_t cx2 = floor_over(int64_t(sx) + int64_t(target->w) * zoom + margin, span);
    const int64_t cy2 = floor_over(int64_t(sy) + int64_t(target->h) * zoom + margin, span);
    // Chunk numbers are clamped to -1..n before narrowing to int32, so a scroll far off the map
    // cannot overflow the cast.
    const auto clip = [](int64_t v, int32_t n) { return int32_t(std::clamp<int64_t>(v, -1, n)); };
    visit_rule_chunks(k, clip(cx1, k.across()), clip(cy1, k.down()), clip(cx2, k.across()), clip(cy2, k.down()), each);
}

void draw_values(BITMAP* target, const TileMap& map, const Layer& grid, const GridLook& look, int32_t sx,
                 int32_t sy, int zoom) {
    // If there is not exactly one value per map cell, or there is no palette to match colours in,
    // nothing is drawn.
    if (grid.values.size() != size_t(map.width) * size_t(map.height) || !look.palette) return;
    const RuleLayer* rules = look.rules ? find_rule_layer(*look.rules, grid.rules) : nullptr;
    std::vector<int> colours(size_t(kMaxGridValue) + 1, -1);  // found once a frame, not once a cell
    const int ts = map.tile_size;
    // First visible cell, from the scroll in whole tiles; a negative scroll starts at cell 0.
    const int i0 = std::max(0, sx / ts), j0 = std::max(0, sy / ts);
    // Adds one cell for the column cut at the far edge. For example, with ts 16, zoom 1, w 320 and
    // sx 8, cells 0..21 are drawn, covering pixels up to 351, which is past 328.
    const int i1 = std::min(map.width - 1, i0 + target->w * zoom / ts + 1);
    const int j1 = std::min(map.height - 1, j0 + target->h * zoom / ts + 1);
    for (int j = j0; j <= j1; ++j)
        for (int i = i0; i <= i1; ++i) {
            const uint16_t v = grid.values[size_t(i) + size_t(j) * size_t(map.width)];
            if (v == 0) continue;
            // Values above kMaxGridValue share the last slot, so all of them take the colour of
            // the first such value met.
            int& colour = colours[std::min<size_t>(v, kMaxGridValue)];
            if (colour < 0) colour = value_colour(look.palette, rules, v);
            const int x0 = int(view_pixel(int64_t(i) * ts, sx, zoom)), y0 = int(view_pixel(int64_t(j) * ts, sy, zoom));
            // Right and bottom edges are clipped to cr and cb here, and left and top to cl and ct
            // in the loops, so only pixels inside the clip rectangle are written.
            const int x1 = std::min(int(view_pixel(int64_t(i + 1) * ts, sx, zoom)), target->cr);
            const int y1 = std::min(int(view_pixel(int64_t(j + 1) * ts, sy, zoom)), target->cb);
            for (int y = std::max(y0, target->ct); y < y1; ++y)
                for (int x = std::max(x0, target->cl); x < x1; ++x)
                    if (dither_shows(kValueAlpha, x, y)) target->line[y][x] = uint8_t(colour);
        }
}

}  // namespace

// Alpha 0.5 gives 8, which beats only the 8 cells holding 0..7. Alpha 1 gives 16 and draws all 16
// cells, while alpha 0 draws none.
bool dither_shows(float alpha, int x, int y) { return alpha * 16 > float(kBayer[y & 3][x & 3]); }

void draw_rule_layer(BITMAP* target, const TileMap& map, size_t place, BITMAP* sheet, int32_t sx, int32_t sy,
                     int zoom, const GridLook& look) {
    // A place past the stack, or a layer that is neither an integer grid nor an auto-layer, draws
    // nothing.
    if (place >= map.stack.size()) return;
    const Layer& layer = map.stack[place];
    if (layer.kind != LayerKind::IntGrid && layer.kind != LayerKind::Auto) return;
    draw_output(target, layer, sheet, sx, sy, zoom);
    // Values are drawn after the output so that their colours lie over the tiles.
    if (layer.kind == LayerKind::IntGrid && look.values) draw_values(target, map, layer, look, sx, sy, zoom);
}
