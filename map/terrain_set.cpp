/*
 * Checks loaded terrain sets before anything indexes by them: terrain_sets_valid walks the sets,
 * then each set's terrains, then its tiles, and stops at the first fault, writing where it is and
 * what is wrong into `reason` through fault. A std::set of (tile size, tile) pairs, shared by all
 * the sets, catches a tile that is claimed twice. The equality operators compare every field, and
 * they compare probabilities exactly as floats.
 */
#include "map/terrain_set.h"

#include <cctype>
#include <cmath>
#include <set>
#include <utility>

#include "map/tile_sheet.h"

namespace {

constexpr int kMaxTileSize = 256;

// std::isfinite turns away NaN and the infinities, and the range is then
// 0..kMaxTerrainProbability, both ends included.
bool probability_valid(float p) { return std::isfinite(p) && p >= 0 && p <= kMaxTerrainProbability; }

bool name_valid(const std::string& name) { return name.size() <= kMaxTerrainName; }

// It always returns false, so a check can end with `return fault(...)`. The reason reads as the
// place and then the fault, for example "terrain set 2 tile 7 is past the sheet".
bool fault(std::string& reason, const std::string& where, const std::string& what) {
    reason = where + " " + what;
    return false;
}

}  // namespace

bool terrain_color_valid(const std::string& color) {
    // The length is tested first, so an empty string is never indexed. "#ff0000" and "#80ff0000"
    // pass, and "#fff" fails.
    if ((color.size() != 7 && color.size() != 9) || color[0] != '#') return false;
    for (std::size_t i = 1; i < color.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(color[i]))) return false;
    return true;
}

bool terrain_sets_valid(const TerrainSets& sets, std::string& reason) {
    if (sets.size() > kMaxTerrainSets)
        return fault(reason, std::to_string(sets.size()) + " terrain sets", "are more than " +
                                                                     std::to_string(kMaxTerrainSets));
    // Tile size is part of the key, so the same index may appear in sets of different tile sizes,
    // which apply to different maps.
    std::set<std::pair<int, int>> taken;  // tile size, tile
    for (std::size_t s = 0; s < sets.size(); ++s) {
        const TerrainSet& set = sets[s];
        const std::string where = "terrain set " + std::to_string(s + 1);
        const int ts = set.tile_size;
        if (ts < 1 || ts > kMaxTileSize)
            return fault(reason, where, "has the tile size " + std::to_string(ts) + ", not 1..256");
        // -1 means no tile and passes here. The set's tiles below call tile_on_sheet directly,
        // which refuses -1.
        auto on_sheet = [&](int32_t tile) { return tile == -1 || tile_on_sheet(tile, ts); };
        if (!name_valid(set.name)) return fault(reason, where, "has a name over 255 bytes");
        if (!on_sheet(set.tile))
            return fault(reason, where, "shows tile " + std::to_string(set.tile) + ", past the sheet");
        if (set.terrains.empty() || set.terrains.size() > kMaxTerrains)
            return fault(reason, where, "has " + std::to_string(set.terrains.size()) +
                                            " terrains, not 1..254");
        for (std::size_t t = 0; t < set.terrains.size(); ++t) {
            const Terrain& terrain = set.terrains[t];
            const std::string at = where + " terrain " + std::to_string(t + 1);
            if (!name_valid(terrain.name)) return fault(reason, at, "has a name over 255 bytes");
            if (!terrain_color_valid(terrain.color))
                return fault(reason, at, "has the colour \"" + terrain.color + "\", not #rrggbb");
            if (!on_sheet(terrain.tile))
                return fault(reason, at, "shows tile " + std::to_string(terrain.tile) + ", past the sheet");
            if (!probability_valid(terrain.probability))
                return fault(reason, at, "has a probability out of 0..1000000");
        }
        // If a set has more tiles than the sheet holds, one of them must be off the sheet or a
        // duplicate. This check reports it at once, with the count.
        if (set.tiles.size() > std::size_t(tiles_in_sheet(ts)))
            return fault(reason, where, "has " + std::to_string(set.tiles.size()) +
                                            " tiles, more than the sheet holds");
        for (const TerrainTile& tile : set.tiles) {
            const std::string at = where + " tile " + std::to_string(tile.tile);
            if (!tile_on_sheet(tile.tile, ts)) return fault(reason, at, "is past the sheet");
            // 0 means no terrain. With 3 terrains, corners of 0..3 pass and 4 fails.
            for (uint8_t c : tile.corners)
                if (c > set.terrains.size())
                    return fault(reason, at, "has the terrain " + std::to_string(c) + " at a corner, of " +
                                                 std::to_string(set.terrains.size()));
            if (!probability_valid(tile.probability))
                return fault(reason, at, "has a probability out of 0..1000000");
            // insert's second is false when this pair was already taken, by this set or by an
            // earlier one.
            if (!taken.insert({ts, tile.tile}).second)
                return fault(reason, at, "is in a terrain set already");
        }
    }
    return true;
}

bool operator==(const Terrain& a, const Terrain& b) {
    return a.name == b.name && a.color == b.color && a.tile == b.tile && a.probability == b.probability;
}
bool operator==(const TerrainTile& a, const TerrainTile& b) {
    return a.tile == b.tile && a.corners == b.corners && a.probability == b.probability;
}
bool operator==(const TerrainSet& a, const TerrainSet& b) {
    return a.name == b.name && a.tile_size == b.tile_size && a.tile == b.tile &&
           a.terrains == b.terrains && a.tiles == b.tiles;
}
