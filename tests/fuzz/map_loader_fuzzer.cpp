// Any bytes as a map file, its objects section included. One that loads gives a consistent
// map, which saves, loads back the same and saves again to the same bytes; one that does not
// leaves the map it was to replace untouched and gives a reason on one line.
#include <cstdint>
#include <string>

#include "map/map_file.h"
#include "map/object_checks.h"
#include "tests/fuzz/fuzz_files.h"
#include "tests/support/file_bytes.h"

namespace {

TileMap before_the_load() {
    TileMap map;
    map.set_size(1, 3, 2);
    map.properties = {{"before", PropertyType::Int, "1"}};
    map.tile_size = 8;
    map.tiles[4].index = 77;
    map.tiles[4].flags[1] = true;
    return map;
}

bool same(const TileMap& a, const TileMap& b) { return a == b; }

// Its objects within every limit, its values already in their one form.
bool consistent(const TileMap& map) {
    TileMap copy = map;
    std::string why;
    if (!check_map_objects(copy, why) || !(copy == map)) return false;
    return size_fits(map.layers, map.width, map.height) &&
           map.tiles.size() == size_t(map.layers) * size_t(map.width) * size_t(map.height) &&
           map.tile_size >= kMinTileSize && map.tile_size <= kMaxTileSize;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzFiles files;
    static const TileMap untouched = before_the_load();
    TileMap map = untouched;
    std::string error;
    if (!read_map(files.input(data, size), map, error)) {
        require(same(map, untouched), "a failed load changed the map");
        require(!error.empty() && error.find('\n') == std::string::npos,
                "a failed load gave no one-line reason: \"" + error + "\"");
        return 0;
    }
    require(consistent(map), "a loaded map is inconsistent");
    const std::string first = files.scratch("first.map"), second = files.scratch("second.map");
    require(write_map(map, first, error), "cannot save a loaded map: " + error);
    TileMap back;
    require(read_map(first, back, error), "cannot load a saved map: " + error);
    require(same(back, map), "a saved map loads back different");
    require(write_map(back, second, error), "cannot save a map again: " + error);
    require(read_file(first) == read_file(second), "a map saved twice gives different bytes");
    return 0;
}
