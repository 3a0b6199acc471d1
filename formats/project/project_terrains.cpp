/*
 * Rebuilds each source's terrain sets over sheet indices, asking the plan for every tile they
 * name, which lays any tile not yet on the sheet after the others.
 */
#include "formats/project/project_terrains.h"

#include <algorithm>
#include <utility>

TerrainSets project_terrains(SheetPlan& plan, int tile_size) {
    TerrainSets out;
    for (int source = 0; source < int(plan.sources().size()); ++source) {
        const TerrainSets sets = plan.sources()[size_t(source)].terrains;  // index_of may grow sources' tiles
        // A negative local id means no tile and stays -1.
        const auto index = [&](int32_t local) { return local < 0 ? -1 : plan.index_of(source, local); };
        for (TerrainSet set : sets) {
            set.tile_size = tile_size;
            set.tile = index(set.tile);
            for (Terrain& t : set.terrains) t.tile = index(t.tile);
            for (TerrainTile& t : set.tiles) t.tile = index(t.tile);
            // Re-sorted by the new sheet index, since mapping loses the local order.
            std::sort(set.tiles.begin(), set.tiles.end(),
                      [](const TerrainTile& a, const TerrainTile& b) { return a.tile < b.tile; });
            out.push_back(std::move(set));
        }
    }
    return out;
}
