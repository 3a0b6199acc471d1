// The map being edited: its size, layers, tile size and grid of cells.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "map/map_objects.h"

struct Tile {
    int16_t index = -1;               // tile sheet index; -1 is an empty cell
    bool flags[2] = {false, false};   // flags[0] marks the cell solid
};

inline bool operator==(const Tile& a, const Tile& b) {
    return a.index == b.index && a.flags[0] == b.flags[0] && a.flags[1] == b.flags[1];
}
inline bool operator!=(const Tile& a, const Tile& b) { return !(a == b); }

constexpr int64_t kMaxCells = int64_t(1) << 24;  // 64 MiB of tiles; keeps ts * width inside int32

struct TileMap {
    int32_t width = 50;
    int32_t height = 50;
    int16_t layers = 2;
    int16_t tile_size = 16;
    std::vector<Tile> tiles = std::vector<Tile>(5000);  // layers * width * height cells
    std::vector<ObjectGroup> object_groups;
    Properties properties;

    int32_t cell_index(int layer, int x, int y) const;
    bool contains(int layer, int x, int y) const;
    // Cells outside the map read as empty and swallow writes.
    Tile& cell(int layer, int x, int y);
    const Tile& cell(int layer, int x, int y) const;
    // Refuses (returns false, changes nothing) sizes below 1 or above kMaxCells in all.
    bool set_size(int layers, int width, int height);
    void clear();
    int32_t to_cell(int32_t scroll, int32_t pixel) const;
};

bool size_fits(int64_t layers, int64_t width, int64_t height);
// Same size, tile size and cells.
bool operator==(const TileMap& a, const TileMap& b);
