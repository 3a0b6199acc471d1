// Drawing a loaded map as the editor's view does (render/map_view), into a target of any size.
#include "tilemap/tilemap_allegro.h"

#include <algorithm>

#include "map/tile_sheet.h"

static_assert(TM_IMAGE_SIZE == kViewTileSize, "the view's image size");

extern "C" void tm_draw_layer(BITMAP* target, const tm_map* map, BITMAP* sheet, int scroll_x,
                              int scroll_y, int layer) {
    if (!target || !map || !sheet || layer < 0 || layer >= map->layers) return;
    const int ts = map->tile_size;
    const int x0 = scroll_x / ts, y0 = scroll_y / ts;
    const int rx = scroll_x - x0 * ts, ry = scroll_y - y0 * ts;
    const int x1 = std::min(map->width - 1, x0 + target->w / ts + 1);
    const int y1 = std::min(map->height - 1, y0 + target->h / ts + 1);
    for (int i = std::max(x0, 0); i <= x1; ++i)
        for (int j = std::max(y0, 0); j <= y1; ++j) {
            const int index = tm_cell_at(map, layer, i, j)->index;
            if (!tile_on_sheet(index, kViewTileSize)) continue;
            const SheetRect src = tile_source_rect(index, kViewTileSize);
            masked_blit(sheet, target, src.left, src.top, (i - x0) * ts - rx, (j - y0) * ts - ry,
                        kViewTileSize, kViewTileSize);
        }
}

extern "C" void tm_draw(BITMAP* target, const tm_map* map, BITMAP* sheet, int scroll_x,
                        int scroll_y) {
    if (!map) return;
    for (int k = 0; k < map->layers; ++k) tm_draw_layer(target, map, sheet, scroll_x, scroll_y, k);
}
