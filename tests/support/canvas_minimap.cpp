/*
 * Draws a minimap the slow way, as a reference picture. Each layer's sampled cells are stretched
 * tile by tile onto a full-size canvas, and the used part of the canvas is then stretched once
 * over the minimap rectangle in the target. Tiles with flips are first copied pixel by pixel into
 * small bitmaps, which are cached for one layer call and freed at its end. Masked blits let later
 * layers cover earlier ones only where their pixels are not the mask colour.
 */
#include "tests/support/canvas_minimap.h"

#include <vector>

#include "map/tile_flips.h"
#include "map/tile_sheet.h"
#include "platform/display.h"

namespace {

// The tile at `src` with each pixel put where flipped_pixel sends it.
BITMAP* flipped_copy(BITMAP* sheet, const SheetRect& src, uint8_t f) {
    BITMAP* b = create_bitmap_ex(8, src.size, src.size);
    for (int y = 0; y < src.size; ++y)
        for (int x = 0; x < src.size; ++x) {
            const TilePixel p = flipped_pixel(f, x, y, src.size);
            // Each source pixel (x, y) is read once and written to wherever the flip sends it, so
            // the copy is laid out as the flipped tile.
            putpixel(b, p.x, p.y, getpixel(sheet, src.left + x, src.top + y));
        }
    return b;
}

void fill_backing(const MiniMap& m, BITMAP* target) {
    // Allegro's rectfill includes both corners, so the fill runs from the truncated left and top
    // edges through the truncated right and bottom edges.
    rectfill(target, trunc_int(m.x), trunc_int(m.y), trunc_int(double(m.x) + m.w), trunc_int(double(m.y) + m.h),
             kMinimapBacking);
}

}  // namespace

void canvas_render_layer(const MiniMap& m, BITMAP* canvas, BITMAP* target, const TileMap& map, BITMAP* sheet,
                         int layer) {
    fill_backing(m, target);
    // A layer number out of range still leaves the backing filled, but nothing is drawn.
    if (layer < 0 || layer >= map.layers) return;
    const MiniMapLayout c = minimap_layout(m, map);
    const int ts = map.tile_size;
    std::vector<BITMAP*> copies(size_t(tiles_in_sheet(ts)) * 8, nullptr);  // by index and flips
    for (int i = 0; i < c.cols; ++i)
        for (int j = 0; j < c.rows; ++j) {
            // Each minimap cell samples a single map cell, taking every step_x-th column and every
            // step_y-th row.
            const Tile& t = map.tiles[size_t(map.cell_index(layer, i * c.step_x, j * c.step_y))];
            // A tile index that is not on the sheet leaves the canvas as the lower layers drew it.
            if (!tile_on_sheet(t.index, ts)) continue;
            const SheetRect src = tile_source_rect(t.index, ts);
            const int x = trunc_int(double(m.x) + i * c.cw), y = trunc_int(double(m.y) + j * c.ch);
            if (t.flips == 0) {
                masked_stretch_blit(sheet, canvas, src.left, src.top, ts, ts, x, y, c.cw, c.ch);
                continue;
            }
            // The cache slot is the tile index times 8 plus the flip bits, so each flip
            // combination is copied only the first time it is used in this call.
            BITMAP*& flipped = copies[size_t(t.index) * 8 + (t.flips & kFlipBits)];
            if (!flipped) flipped = flipped_copy(sheet, src, t.flips);
            masked_stretch_blit(flipped, canvas, 0, 0, ts, ts, x, y, c.cw, c.ch);
        }
    for (BITMAP* b : copies)
        if (b) destroy_bitmap(b);
}

void canvas_present(const MiniMap& m, BITMAP* canvas, BITMAP* target, const TileMap& map) {
    const MiniMapLayout c = minimap_layout(m, map);
    const int left = trunc_int(m.x), top = trunc_int(m.y);
    // The source is the area the cells covered, cw*cols by ch*rows pixels, starting at the
    // rectangle's own corner, which is where canvas_render_layer drew them.
    stretch_blit(canvas, target, left, top, c.cw * c.cols, c.ch * c.rows, left, top, trunc_int(m.w),
                 trunc_int(m.h));
}

void canvas_draw_minimap(const MiniMap& m, BITMAP* canvas, BITMAP* target, const TileMap& map, BITMAP* sheet,
                         bool all_layers, int layer) {
    clear_to_color(canvas, kBackground);
    // This fill has to come before the layers, because only visible layers call
    // canvas_render_layer.
    fill_backing(m, target);  // when every layer is hidden
    if (all_layers) {
        for (int k = 0; k < map.layers; ++k)
            if (map.tile_layer(k).visible) canvas_render_layer(m, canvas, target, map, sheet, k);
    } else {
        // A single chosen layer is drawn whether or not it is visible.
        canvas_render_layer(m, canvas, target, map, sheet, layer);
    }
    canvas_present(m, canvas, target, map);
}
