/*
 * Keeps every tile layer's cells in one flat vector, a slab of width*height per layer, and maps
 * (layer, x, y) into it. set_size keeps that vector, the int grids and the layer stack in step.
 * stack_place and tile_layer_number translate between tile layer numbers and stack entries.
 */
#include "map/tile_map.h"

#include "map/grid_layer_checks.h"

int32_t TileMap::cell_index(int layer, int x, int y) const {
    // Cells are row-major within a slab. At 50x50, layer 1, x 3, y 2 gives 3 + 50*(2+50) = 2603.
    return x + width * (y + layer * height);
}

bool TileMap::contains(int layer, int x, int y) const {
    return layer >= 0 && layer < layers && x >= 0 && x < width && y >= 0 && y < height;
}

Tile& TileMap::cell(int layer, int x, int y) {
    if (contains(layer, x, y)) return tiles[std::size_t(cell_index(layer, x, y))];
    // The cell is reset on every call, so a write through an earlier reference is wiped and reads
    // of outside cells stay empty.
    static Tile outside;
    outside = Tile();
    return outside;
}

const Tile& TileMap::cell(int layer, int x, int y) const {
    static const Tile outside;
    return contains(layer, x, y) ? tiles[std::size_t(cell_index(layer, x, y))] : outside;
}

bool operator==(const TileMap& a, const TileMap& b) {
    return a.width == b.width && a.height == b.height && a.layers == b.layers && a.tile_size == b.tile_size &&
           a.tiles == b.tiles && a.stack == b.stack && a.properties == b.properties;
}

bool size_fits(int64_t layers, int64_t width, int64_t height) {
    if (layers < 1 || width < 1 || height < 1) return false;
    // Each factor is bounded first, so the products below cannot overflow int64.
    if (layers > INT16_MAX || width > kMaxCells || height > kMaxCells) return false;
    return layers * width <= kMaxCells && layers * width * height <= kMaxCells;
}

bool TileMap::set_size(int new_layers, int new_width, int new_height) {
    if (!size_fits(new_layers, new_width, new_height) || !grids_fit(grid_count(stack), new_width, new_height))
        return false;
    for (int k = layers; k < new_layers; ++k) stack.emplace_back();
    // Each pass removes the topmost tile layer, and layers of other kinds stay.
    for (int k = layers; k > new_layers; --k) stack.erase(stack.begin() + std::ptrdiff_t(stack_place(k - 1)));
    const bool moved = new_width != width || new_height != height;  // the cells' numbers change
    layers = int16_t(new_layers);
    width = new_width;
    height = new_height;
    tiles.resize(std::size_t(layers) * std::size_t(width) * std::size_t(height));
    for (Layer& l : stack) {
        if (l.kind == LayerKind::IntGrid) l.values.resize(std::size_t(width) * std::size_t(height));
        // The rule output and chunks are cleared because they follow the old cell numbering.
        if (moved) l.output.clear();
        if (moved) l.chunks = RuleChunks();
    }
    return true;
}

// Resets every cell of every tile layer to an empty Tile. The stack and its int grids are left as
// they are.
void TileMap::clear() {
    for (int k = 0; k < layers; ++k)
        for (int x = 0; x < width; ++x)
            for (int y = 0; y < height; ++y) {
                Tile& t = tiles[std::size_t(cell_index(k, x, y))];
                t.index = -1;
                t.flags[0] = t.flags[1] = false;
                t.flips = 0;
            }
}

int32_t TileMap::to_cell(int32_t scroll, int32_t pixel) const {
    // This is integer division: scroll 40, pixel 10 and tile size 16 give cell 3.
    return (scroll + pixel) / tile_size;
}

size_t TileMap::stack_place(int k) const {
    for (size_t i = 0; i < stack.size(); ++i)
        if (stack[i].kind == LayerKind::Tiles && k-- == 0) return i;
    return stack.size();
}

int TileMap::tile_layer_number(size_t i) const {
    if (i >= stack.size() || stack[i].kind != LayerKind::Tiles) return -1;
    int k = 0;
    for (size_t j = 0; j < i; ++j) k += stack[j].kind == LayerKind::Tiles;
    return k;
}
