#include "tests/support/canvas_minimap.h"

#include "map/tile_sheet.h"
#include "platform/display.h"

void canvas_render_layer(const MiniMap& m, BITMAP* canvas, BITMAP* target, const TileMap& map, BITMAP* sheet,
                         int layer) {
    rectfill(target, trunc_int(m.x), trunc_int(m.y), trunc_int(double(m.x) + m.w), trunc_int(double(m.y) + m.h),
             kMinimapBacking);
    if (layer < 0 || layer >= map.layers) return;
    const MiniMapLayout c = minimap_layout(m, map);
    const int ts = map.tile_size;
    for (int i = 0; i < c.cols; ++i)
        for (int j = 0; j < c.rows; ++j) {
            const int index = map.tiles[size_t(map.cell_index(layer, i * c.step_x, j * c.step_y))].index;
            if (!tile_on_sheet(index, ts)) continue;
            const SheetRect src = tile_source_rect(index, ts);
            masked_stretch_blit(sheet, canvas, src.left, src.top, ts, ts, trunc_int(double(m.x) + i * c.cw),
                                trunc_int(double(m.y) + j * c.ch), c.cw, c.ch);
        }
}

void canvas_present(const MiniMap& m, BITMAP* canvas, BITMAP* target, const TileMap& map) {
    const MiniMapLayout c = minimap_layout(m, map);
    const int left = trunc_int(m.x), top = trunc_int(m.y);
    stretch_blit(canvas, target, left, top, c.cw * c.cols, c.ch * c.rows, left, top, trunc_int(m.w),
                 trunc_int(m.h));
}

void canvas_draw_minimap(const MiniMap& m, BITMAP* canvas, BITMAP* target, const TileMap& map, BITMAP* sheet,
                         bool all_layers, int layer) {
    clear_to_color(canvas, kBackground);
    if (all_layers)
        for (int k = 0; k < map.layers; ++k) canvas_render_layer(m, canvas, target, map, sheet, k);
    else
        canvas_render_layer(m, canvas, target, map, sheet, layer);
    canvas_present(m, canvas, target, map);
}
