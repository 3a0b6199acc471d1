// A tile layer's cells in the map file's order (x outer, y inner) while memory is walked along
// the rows: a band of columns at a time, copied row by row between the map and a buffer in the
// file's order. Walking the map down whole columns would take a cache line for every cell.
#pragma once

#include <algorithm>
#include <cstddef>

#include "map/tile_map.h"

constexpr size_t kBandCells = size_t(1) << 15;  // a band's cells fit a core's own cache

// Columns x0 .. x0 + columns - 1, rows y0 .. y0 + rows - 1: whole columns, at most 16 of them,
// or a part of one column when a column alone has more than kBandCells cells.
struct Band {
    int x0, columns, y0, rows;
    size_t cells() const { return size_t(columns) * size_t(rows); }
};

inline Band band_at(const TileMap& map, int x0, int y0) {
    const int columns = int(std::clamp<size_t>(kBandCells / size_t(map.height), 1, 16));
    const int rows = columns > 1 ? map.height : int(std::min<size_t>(kBandCells, size_t(map.height - y0)));
    return {x0, std::min(columns, map.width - x0), y0, rows};
}

// A layer's bands in the file's order: the first, and the one after `b` (false after the last).
inline Band first_band(const TileMap& map) { return band_at(map, 0, 0); }
inline bool next_band(const TileMap& map, Band& b) {
    if (b.y0 + b.rows < map.height) b = band_at(map, b.x0, b.y0 + b.rows);
    else if (b.x0 + b.columns < map.width) b = band_at(map, b.x0 + b.columns, 0);
    else return false;
    return true;
}

// f(tile, i) for each cell of band `b` of tile layer k, row by row; i is the cell's place in
// the band in the file's order.
template <class Map, class F>
void for_each_in_band(Map& map, int k, const Band& b, F&& f) {
    auto* row = &map.tiles[size_t(map.cell_index(k, b.x0, b.y0))];
    for (size_t y = 0; y < size_t(b.rows); ++y, row += map.width)
        for (int j = 0; j < b.columns; ++j) f(row[j], size_t(j) * size_t(b.rows) + y);
}
