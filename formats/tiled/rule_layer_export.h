// Integer grids and auto-layers as Tiled shows them: a grid's values as tiles of a small
// tileset of the values' colours, and what the rules laid as tile layers (a cell stacking
// several tiles: one layer a depth, in drawing order) at the tiles' alpha as their opacity,
// the tiles off the grid as tile objects.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "map/auto_rules.h"
#include "map/tile_map.h"

constexpr const char* kValuesTilesetName = "values";
// The properties that mark these layers for the import.
constexpr const char* kRuleKindProperty = "tilemap-layer";  // "grid" or "auto"
constexpr const char* kRulesProperty = "tilemap-rules";
constexpr const char* kSourceProperty = "tilemap-source";
constexpr const char* kSeedProperty = "tilemap-seed";
constexpr const char* kGroupsProperty = "tilemap-groups";  // uids split by spaces
constexpr const char* kLaidProperty = "tilemap-laid";      // the depth of an output layer, from 1
constexpr const char* kTilesProperty = "tilemap-tiles";    // of an output layer: INDEX RULE CELL a tile
// Of a tile object: its place in the output, rule, anchor cell and alpha (when not 1).
constexpr const char* kIndexProperty = "tilemap-index";
constexpr const char* kRuleProperty = "tilemap-rule";
constexpr const char* kCellProperty = "tilemap-cell";
constexpr const char* kAlphaProperty = "tilemap-alpha";
// Past this many tile layers for one layer's output, its further tiles go as tile objects.
constexpr int kMostLaidLayers = 64;

// Value v is tile v - 1: `count` tiles, the highest value a grid holds or its rules name,
// `columns` a row; each in the colour and with the name its grid's rule layer gives it (the
// first grid's, when grids' rule layers differ; grey and no name when none does).
struct ValueTiles {
    int count = 0, columns = 0;
    std::vector<uint32_t> colours;  // 0xRRGGBB
    std::vector<std::string> names;
};
bool has_grids(const TileMap& map);
ValueTiles value_tiles(const TileMap& map, const RuleLayers* rules);

// Where each tile of a layer's output goes: part[i] is the tile layer (an index into
// `layers`, bottom first) of output tile i, or -1 for a tile object.
struct LaidParts {
    struct Part {
        int depth;    // from 1: the tiles with depth - 1 tiles of the output beneath them in their cell
        float alpha;  // the layer's opacity
    };
    std::vector<Part> layers;
    std::vector<int32_t> part;
};
LaidParts laid_parts(const TileMap& map, const Layer& layer);
