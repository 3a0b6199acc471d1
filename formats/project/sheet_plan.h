// The tiles a set of Tiled maps use, in the order of their first use, each once however it is
// flipped (the cells keep the flips): index by index, what the new sheet holds.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "map/terrain_set.h"

// A tileset's image and where its tiles lie on it.
struct TileSource {
    std::string name;        // the tileset's, for messages
    std::string image_path;  // as the map's folder resolves it
    int64_t tile_size = 0, margin = 0, spacing = 0, columns = 0;
    bool has_transparent = false;
    uint8_t transparent[3] = {};
    std::unordered_set<int64_t> solid;  // local ids
    TerrainSets terrains;               // its corner wang sets, over local ids
    std::string wang_refusal;           // why its wang sets were not taken, when they were not
};

struct PlannedTile {
    int source = 0;
    int64_t local = 0;
};

// What the editor has no place for, counted once a tileset.
struct DroppedFacts {
    int64_t properties = 0, animations = 0, collision_shapes = 0;
};

class SheetPlan {
public:
    // The number of the source with this image and geometry, added when it is new.
    int source_of(const TileSource& source, const DroppedFacts& dropped);
    // The sheet index of this tile; a tile not used before is laid after the others.
    int index_of(int source, int64_t local);

    const std::vector<TileSource>& sources() const { return sources_; }
    const std::vector<PlannedTile>& tiles() const { return tiles_; }
    bool solid(int index) const { return solid_[size_t(index)]; }
    bool any_solid() const { return any_solid_; }
    const DroppedFacts& dropped() const { return dropped_; }

private:
    using SourceKey = std::tuple<std::string, int64_t, int64_t, int64_t, int64_t>;
    std::map<SourceKey, int> source_number_;
    std::vector<TileSource> sources_;
    std::unordered_map<uint64_t, int> index_;  // source and local packed
    std::vector<PlannedTile> tiles_;
    std::vector<bool> solid_;
    bool any_solid_ = false;
    DroppedFacts dropped_;
};
