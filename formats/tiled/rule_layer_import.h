// Our export's integer grids and auto-layers taken back from a Tiled document by the marks
// formats/tiled/rule_layer_export.h gives them: a grid's values layer, an auto-layer's object
// group, and after either the tile layers and tile objects of what the rules laid.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "formats/tiled/document.h"
#include "map/layer.h"

// An auto-layer's object group, or a grid's group of tiles off the grid.
bool holds_tile_objects(const Properties& properties);
bool is_grid_mark(const TiledLayer& layer);
bool is_auto_mark(const TiledLayer& layer);
bool is_laid_mark(const TiledLayer& layer);

// Assembles one grid or auto-layer at a time from its layers, in the document's order.
class RuleLayerImport {
public:
    RuleLayerImport(int64_t width, int64_t tile_size, int64_t sheet_first, int64_t sheet_end)
        : width_(width), tile_size_(tile_size), sheet_first_(sheet_first), sheet_end_(sheet_end) {}
    // The layer a mark opens: its kind, name, visibility, rules, source, seed and groups.
    bool start(const TiledLayer& mark, Layer& out, std::string& error);
    // A grid's values, gid `values_first` being value 1.
    bool values(const TiledLayer& mark, const std::vector<uint32_t>& gids, int64_t values_first, Layer& out,
                std::string& error);
    // An output layer's tiles, and tile objects, of the layer last started.
    bool laid_tiles(const TiledLayer& layer, const std::vector<uint32_t>& gids, std::string& error);
    bool laid_objects(const Layer& group, const std::vector<uint32_t>& gids, std::string& error);
    // The output of the layer started last in its order: every place given once.
    bool finish(Layer& out, std::string& error);

private:
    bool tile_of(uint32_t gid, AutoTile& t, const std::string& owner, std::string& error) const;

    int64_t width_, tile_size_, sheet_first_, sheet_end_;
    std::vector<std::pair<int64_t, AutoTile>> laid_;  // each with its place in the output
};
