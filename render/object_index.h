// Where a map's objects lie, in buckets of map pixels, so that a frame looks only at those
// near the view: a frame over 65,536 objects costs about what one over none does.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "map/tile_map.h"

struct ObjectRef {
    uint32_t layer, object;  // indices into the map's stack and that layer's objects
};

class ObjectIndex {
public:
    // Rebuilds from `map` when `version` (the editor's count of object changes) or the
    // number of objects differs from the last build.
    void refresh(const TileMap& map, uint64_t version);
    // Every object that may overlap the map pixels [x0, x1) x [y0, y1), in drawing order,
    // into `out` (cleared first). Some may lie outside; none inside is missed.
    void near(double x0, double y0, double x1, double y1, std::vector<ObjectRef>& out) const;

private:
    static constexpr double kBucket = 256;  // map pixels a side

    static int64_t key(int64_t bx, int64_t by) { return bx * (int64_t(1) << 32) + by; }

    uint64_t version_ = ~uint64_t(0);
    size_t count_ = ~size_t(0);
    std::unordered_map<int64_t, std::vector<ObjectRef>> buckets_;  // by top-left corner
    std::vector<ObjectRef> large_;  // wider or taller than a bucket: always looked at
};
