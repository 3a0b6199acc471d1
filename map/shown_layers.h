// The tile layers a picture of the map draws.
#pragma once

#include "map/tile_map.h"

// `f(k)` for each, bottom to top. Every layer: those not hidden, as Tiled shows a map. One
// layer: `current` alone, hidden or not, so that a layer hidden in Tiled can still be seen while
// it is edited; none when `current` is no tile layer.
template <typename F>
void for_each_shown_layer(const TileMap& map, bool all_layers, int current, F&& f) {
    if (!all_layers) {
        if (current >= 0 && current < map.layers) f(current);
        return;
    }
    int k = 0;  // the tile layer number of the stack entry
    for (const Layer& l : map.stack) {
        if (l.kind != LayerKind::Tiles || k >= map.layers) continue;
        if (l.visible) f(k);
        ++k;
    }
}
