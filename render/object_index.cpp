/*
 * Sorts each object into a square bucket of 256 map pixels by its top-left corner. An object wider
 * or taller than a bucket goes on a separate list instead. near() can then read only the buckets
 * around a query, plus every large object. refresh() must come before near() whenever objects may
 * have changed. The index stores layer and object positions, so it can only be as current as its
 * last rebuild.
 */
#include "render/object_index.h"

#include <algorithm>
#include <cmath>

#include "map/object_checks.h"

void ObjectIndex::refresh(const TileMap& map, uint64_t version) {
    const size_t count = object_count(map);
    // If the version and the count are both unchanged, the index sees nothing new and keeps its
    // buckets.
    if (version == version_ && count == count_) return;
    version_ = version;
    count_ = count;
    buckets_.clear();
    large_.clear();
    for (uint32_t g = 0; g < map.stack.size(); ++g) {
        const std::vector<MapObject>& objects = map.stack[g].objects;
        for (uint32_t i = 0; i < objects.size(); ++i) {
            const MapObject& o = objects[i];
            if (o.width > kBucket || o.height > kBucket)
                large_.push_back({g, i});
            else
                buckets_[key(int64_t(std::floor(o.x / kBucket)), int64_t(std::floor(o.y / kBucket)))].push_back({g, i});
        }
    }
}

void ObjectIndex::near(double x0, double y0, double x1, double y1, std::vector<ObjectRef>& out) const {
    out = large_;
    if (!buckets_.empty()) {
        // A small object whose corner lies one bucket up or left may still reach in.
        const int64_t bx0 = int64_t(std::floor(x0 / kBucket)) - 1, bx1 = int64_t(std::floor(x1 / kBucket));
        const int64_t by0 = int64_t(std::floor(y0 / kBucket)) - 1, by1 = int64_t(std::floor(y1 / kBucket));
        for (int64_t bx = bx0; bx <= bx1; ++bx)
            for (int64_t by = by0; by <= by1; ++by) {
                const auto it = buckets_.find(key(bx, by));
                if (it != buckets_.end()) out.insert(out.end(), it->second.begin(), it->second.end());
            }
    }
    // Large objects come first and buckets arrive in hash order, so sorting by layer and then by
    // object restores the stack's drawing order.
    std::sort(out.begin(), out.end(),
              [](const ObjectRef& a, const ObjectRef& b) { return a.layer != b.layer ? a.layer < b.layer : a.object < b.object; });
}
