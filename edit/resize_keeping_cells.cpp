#include "edit/resize_keeping_cells.h"

#include <algorithm>
#include <utility>

#include "edit/map_edit.h"
#include "edit/rule_refresh.h"
#include "map/grid_layer_checks.h"

namespace {

// A grid's values stay at their (x, y) as cells do; a tile the rules laid stays while its
// anchor cell does, until the rules lay the map again.
void keep_rule_layers(const TileMap& from, TileMap& to) {
    const int kept_w = std::min(to.width, from.width), kept_h = std::min(to.height, from.height);
    // Only tile layers come and go with the size: the others pair up in order.
    auto old_layer = from.stack.begin();
    for (Layer& l : to.stack) {
        if (!is_rule_kind(l.kind)) continue;
        while (!is_rule_kind(old_layer->kind)) ++old_layer;
        const Layer& old = *old_layer++;
        if (l.kind == LayerKind::IntGrid) {
            std::fill(l.values.begin(), l.values.end(), uint16_t(0));
            for (int y = 0; y < kept_h; ++y) {
                const auto row = old.values.begin() + std::ptrdiff_t(size_t(y) * size_t(from.width));
                std::copy(row, row + kept_w, l.values.begin() + std::ptrdiff_t(size_t(y) * size_t(to.width)));
            }
        }
        for (AutoTile t : old.output) {
            const int x = t.cell % from.width, y = t.cell / from.width;
            if (x >= kept_w || y >= kept_h) continue;
            t.cell = x + y * to.width;
            l.output.push_back(t);
        }
    }
}

}  // namespace

bool resize_keeping_cells(Document& d, int layers, int width, int height) {
    if (!size_fits(layers, width, height) || !grids_fit(grid_count(d.map.stack), width, height)) return false;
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
    keep_rule_layers(d.map, resized);
    d.history.push_map(std::exchange(d.map, std::move(resized)));
    refresh_all_rules(d);
    return true;
}
