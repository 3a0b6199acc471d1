/*
 * Numbers sources by image and geometry and tiles by (source, local) pair, each in order of first
 * request, and records whether each new tile is solid as it is added.
 */
#include "formats/project/sheet_plan.h"

int SheetPlan::source_of(const TileSource& source, const DroppedFacts& dropped) {
    // The name and tile facts are not part of the key, so a later tileset with the same image and
    // geometry reuses the first one's source, solid ids and terrains included, and adds no dropped
    // facts.
    const SourceKey key{source.image_path, source.tile_size, source.margin, source.spacing,
                        source.columns};
    auto found = source_number_.find(key);
    if (found != source_number_.end()) return found->second;
    const int n = int(sources_.size());
    source_number_.emplace(key, n);
    sources_.push_back(source);
    dropped_.properties += dropped.properties;
    dropped_.animations += dropped.animations;
    dropped_.collision_shapes += dropped.collision_shapes;
    return n;
}

int SheetPlan::index_of(int source, int64_t local) {
    // Locals stay below 2^32 (gids do), sources far below 2^32.
    const uint64_t key = uint64_t(source) << 32 | uint64_t(local);
    // emplace stores the next index only when the key is new; otherwise it returns the index
    // already stored.
    auto [at, added] = index_.emplace(key, int(tiles_.size()));
    if (added) {
        tiles_.push_back({source, local});
        solid_.push_back(sources_[size_t(source)].solid.count(local) > 0);
        any_solid_ = any_solid_ || solid_.back();
    }
    return at->second;
}
