// Terrain sets: Tiled's corner wang sets. A set names its terrains (1..N) and gives, for the
// sheet tiles that belong to it, the terrain at each of the tile's four corners.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class Corner : int { TopLeft = 0, TopRight = 1, BottomRight = 2, BottomLeft = 3 };
constexpr int kCorners = 4;

using Corners = std::array<uint8_t, kCorners>;  // 0: no terrain, else 1..terrains.size()

// The terrain at corner `c`.
constexpr uint8_t corner(const Corners& corners, Corner c) { return corners[size_t(c)]; }

struct Terrain {
    std::string name;
    std::string color = "#ff0000";  // as Tiled writes it: #rrggbb or #aarrggbb
    int32_t tile = -1;              // the tile that shows it, -1 for none
    float probability = 1;
};

struct TerrainTile {
    int32_t tile = 0;  // sheet index at the set's tile size
    Corners corners{};
    float probability = 1;  // its weight among tiles of the same corners
};

struct TerrainSet {
    std::string name;
    int32_t tile_size = 16;  // applies to maps of this tile size
    int32_t tile = -1;       // the set's own tile, -1 for none
    std::vector<Terrain> terrains;
    std::vector<TerrainTile> tiles;  // each sheet tile at most once in all sets of a tile size
};

using TerrainSets = std::vector<TerrainSet>;

constexpr std::size_t kMaxTerrainSets = 64;
constexpr std::size_t kMaxTerrains = 254;  // Tiled's limit of colours in a wang set
constexpr std::size_t kMaxTerrainName = 255;
constexpr float kMaxTerrainProbability = 1e6f;

// True when every count, name, index and probability is usable: tile sizes of 1..256, tiles on
// the sheet at their size, corners of 0..N, a tile in at most one set. Otherwise `reason`
// names the first fault.
bool terrain_sets_valid(const TerrainSets& sets, std::string& reason);

// #rrggbb or #aarrggbb.
bool terrain_color_valid(const std::string& color);

bool operator==(const Terrain& a, const Terrain& b);
bool operator==(const TerrainTile& a, const TerrainTile& b);
bool operator==(const TerrainSet& a, const TerrainSet& b);
