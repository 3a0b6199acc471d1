#include "edit/resize_keeping_cells.h"

#include <algorithm>
#include <utility>

#include "edit/map_edit.h"

bool resize_keeping_cells(History& h, int layers, int width, int height) {
    if (!size_fits(layers, width, height)) return false;
    if (layers == tile_map.layers && width == tile_map.width && height == tile_map.height) return true;
    h.commit(tile_map);
    TileMap resized = tile_map;
    resized.set_size(layers, width, height);
    resized.clear();
    const int kept_layers = std::min<int>(layers, tile_map.layers);
    const int kept_w = std::min(width, tile_map.width), kept_h = std::min(height, tile_map.height);
    for (int k = 0; k < kept_layers; ++k)
        for (int y = 0; y < kept_h; ++y) {
            const Tile* from = &tile_map.tiles[size_t(tile_map.cell_index(k, 0, y))];
            std::copy(from, from + kept_w, &resized.tiles[size_t(resized.cell_index(k, 0, y))]);
        }
    h.push_map(std::exchange(tile_map, std::move(resized)));
    return true;
}
