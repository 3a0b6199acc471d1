// Any bytes as a Tiled map, TMX when it starts with '<' and JSON otherwise, its tileset files
// taken from a small set in memory. A map that reads is whole and comes back the same through
// our own export; one that does not leaves the map it was to replace and gives one line.
#include <cstdint>
#include <map>
#include <string>

#include "formats/tiled/tiled_file.h"
#include "formats/tiled/tileset_reader.h"
#include "tests/fuzz/fuzz_files.h"

namespace {

const std::map<std::string, std::string> kTilesetFiles = {
    {"art.tsx", R"(<tileset name="art" tilewidth="16" tileheight="16" tilecount="480" columns="30"><image source="a.png" width="480" height="256"/></tileset>)"},
    {"flags.tsx", R"(<tileset name="flags" tilewidth="16" tileheight="16" tilecount="1" columns="1"><image source="f.png" width="16" height="16"/></tileset>)"},
    {"art.json", R"({"name":"art","tilewidth":16,"tileheight":16,"tilecount":480,"columns":30,"image":"a.png","imagewidth":480,"imageheight":256})"},
    {"small.tsj", R"({"name":"small","tilewidth":8,"tileheight":8,"columns":60})"},
    {"bad.tsx", "<tileset name="},
};

TileMap before_the_read() {
    TileMap map;
    map.set_size(1, 3, 2);
    map.tiles[4].index = 77;
    return map;
}

bool consistent(const TileMap& map) {
    return size_fits(map.layers, map.width, map.height) &&
           map.tiles.size() == size_t(map.layers) * size_t(map.width) * size_t(map.height) &&
           map.tile_size >= 6 && map.tile_size <= 64;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const TileMap untouched = before_the_read();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const TiledFormat format = size > 0 && data[0] == '<' ? TiledFormat::tmx : TiledFormat::json;
    TilesetFiles files([](const std::string& source, std::string& got, std::string& reason) {
        auto it = kTilesetFiles.find(source);
        if (it == kTilesetFiles.end()) return reason = "No such file or directory", false;
        got = it->second;
        return true;
    });
    TileMap map = untouched;
    std::string error;
    if (!read_tiled(text, format, files, map, error)) {
        require(map == untouched, "a failed read changed the map");
        require(!error.empty() && error.find('\n') == std::string::npos,
                "a failed read gave no one-line reason: \"" + error + "\"");
        return 0;
    }
    require(consistent(map), "a map read is inconsistent");
    TiledExportOptions options;
    options.sheet_image = "s.png";
    options.flag_image = "f.png";
    int64_t unmapped = 0;
    const std::string again = write_tiled(map, format, options, unmapped);
    TileMap back;
    TilesetFiles none([](const std::string&, std::string&, std::string& reason) {
        return reason = "none", false;
    });
    require(read_tiled(again, format, none, back, error), "our own export does not read: " + error);
    if (unmapped == 0) require(back == map, "a map read and written reads back different");
    return 0;
}
