#include "edit/resize_keeping_cells.h"

#include <algorithm>
#include <utility>

#include "edit/map_edit.h"
#include "edit/rule_refresh.h"

bool resize_keeping_cells(Document& d, int layers, int width, int height) {
    if (!size_fits(layers, width, height)) return false;
    if (layers == d.map.layers && width == d.map.width && height == d.map.height) return true;
    d.history.commit(d.map);
    TileMap resized = d.map;
    resized.set_size(layers, width, height);
    resized.clear();
    const int kept_layers = std::min<int>(layers, d.map.layers);
    const int kept_w = std::min(width, d.map.width), kept_h = std::min(height, d.map.height);
    for (int k = 0; k < kept_layers; ++k)
        for (int y = 0; y < kept_h; ++y) {
            const Tile* from = &d.map.tiles[size_t(d.map.cell_index(k, 0, y))];
            std::copy(from, from + kept_w, &resized.tiles[size_t(resized.cell_index(k, 0, y))]);
        }
    d.history.push_map(std::exchange(d.map, std::move(resized)));
    refresh_all_rules(d);
    return true;
}
