/*
 * Lists the tile layer numbers a picture draws, counting only the stack's tile entries.
 */
#include "render/shown_layers.h"

std::vector<int> shown_layers(const TileMap& map, bool all_layers, int current) {
    std::vector<int> shown;
    if (!all_layers) {
        if (current >= 0 && current < map.layers) shown.push_back(current);
        return shown;
    }
    int k = 0;  // the tile layer number of the stack entry
    for (const Layer& l : map.stack) {
        // Other kinds leave k unchanged. For example, visible tiles, a grid, hidden tiles, visible
        // tiles gives {0, 2}.
        if (l.kind != LayerKind::Tiles || k >= map.layers) continue;
        if (l.visible) shown.push_back(k);
        ++k;
    }
    return shown;
}
