// The map being edited: its size, its stack of layers, tile size, grid of cells and properties.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "map/layer.h"
#include "map/map_objects.h"
#include "map/tile_flips.h"

struct Tile {
    int16_t index = -1;               // tile sheet index; -1 is an empty cell
    bool flags[2] = {false, false};   // flags[0] marks the cell solid
    uint8_t flips = 0;                // kFlip* bits
};

inline bool operator==(const Tile& a, const Tile& b) {
    return a.index == b.index && a.flags[0] == b.flags[0] && a.flags[1] == b.flags[1] && a.flips == b.flips;
}
inline bool operator!=(const Tile& a, const Tile& b) { return !(a == b); }

constexpr int64_t kMaxCells = int64_t(1) << 24;  // 64 MiB of tiles; keeps ts * width inside int32

struct TileMap {
    int32_t width = 50;
    int32_t height = 50;
    int16_t layers = 2;  // tile layers
    int16_t tile_size = 16;
    std::vector<Tile> tiles = std::vector<Tile>(5000);  // layers * width * height cells
    // Bottom to top: the tile layers (the k-th holds slab k of `tiles`) among the other kinds.
    std::vector<Layer> stack = std::vector<Layer>(2);
    Properties properties;  // the map's own

    int32_t cell_index(int layer, int x, int y) const;
    bool contains(int layer, int x, int y) const;
    // Cells outside the map read as empty and swallow writes.
    Tile& cell(int layer, int x, int y);
    const Tile& cell(int layer, int x, int y) const;
    // Refuses (returns false, changes nothing) sizes below 1 or above kMaxCells in all, or
    // grids past kMaxGridCells. Tile layers added go on top of the stack; those dropped are the
    // topmost. Grids' values are resized as `tiles` is; a new width or height drops what the
    // rules laid, for the rules to lay again.
    bool set_size(int layers, int width, int height);
    void clear();
    int32_t to_cell(int32_t scroll, int32_t pixel) const;

    // The stack entry of tile layer `k` (0 <= k < layers).
    Layer& tile_layer(int k) { return stack[stack_place(k)]; }
    const Layer& tile_layer(int k) const { return stack[stack_place(k)]; }
    size_t stack_place(int k) const;
    // The tile layer number of stack entry `i`, or -1 when it is of another kind.
    int tile_layer_number(size_t i) const;
};

// Object layers, bottom to top: `f(Layer&)` for each.
template <typename Map, typename F>
void for_each_object_layer(Map& map, F&& f) {
    for (auto& layer : map.stack)
        if (layer.kind == LayerKind::Objects) f(layer);
}

bool size_fits(int64_t layers, int64_t width, int64_t height);
// Same size, tile size, cells, stack and properties.
bool operator==(const TileMap& a, const TileMap& b);
