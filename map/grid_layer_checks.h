// The limits of integer grids and auto-layers, checked wherever a map comes in or goes out
// (its file, Tiled's files, a resize), so that a hostile file holds memory to its bounds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "map/layer.h"

struct TileMap;

// The grids' values in all: the budget of the tile layers' cells again (32 MiB of values).
constexpr int64_t kMaxGridCells = int64_t(1) << 24;
// The tiles the rules laid, over all layers: one a cell of the biggest map.
constexpr int64_t kMaxAutoTiles = int64_t(1) << 24;
// Of one layer; keeps its record within a line of the map file.
constexpr size_t kMaxOptionalGroups = 256;

bool is_rule_kind(LayerKind kind);  // an integer grid or an auto-layer
// The grid layer of the stack named `name`, or null.
const Layer* grid_named(const std::vector<Layer>& stack, const std::string& name);
// Whether `grids` grids of width x height fit kMaxGridCells.
bool grids_fit(int64_t grids, int64_t width, int64_t height);
int64_t grid_count(const std::vector<Layer>& stack);
// Nothing, or why an output tile cannot be: flips, alpha, sheet index, anchor cell.
bool check_auto_tile(const AutoTile& t, int64_t cells, std::string& error);
// Every grid and auto-layer of `map` within the limits above: grids named, each name once,
// their values one a cell and at most kMaxGridValue, auto-layers reading a grid that is
// there. False with one line naming the first fault.
bool check_grid_layers(const TileMap& map, std::string& error);
