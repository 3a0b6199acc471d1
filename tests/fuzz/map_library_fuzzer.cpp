// Any bytes as a map file for the loader library: refused with a one-line reason in a buffer of
// any size, or a map whose cells are the editor reader's, every one reachable, freed whole.
#include <cstdint>
#include <cstring>
#include <string>

#include "map/map_file.h"
#include "tests/fuzz/fuzz_files.h"
#include "tilemap/tilemap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzFiles files;
    const std::string path = files.input(data, size);
    TileMap editor;
    std::string reason;
    // The editor's reader is the reference: the library must load exactly the files that reader
    // reads and, for a refused file, give its reason.
    const bool editor_read = read_map(path, editor, reason);
    char err[64];
    // Filling with 'x' leaves no terminator but the library's own. The length passed, size % 64
    // from 0 to 63, varies how much room the library has to write into.
    std::memset(err, 'x', sizeof err);
    tm_map* map = tm_load(path.c_str(), err, size % sizeof err);
    require(editor_read == (map != nullptr), "the library and the editor disagree on a file");
    if (!map) {
        const size_t cut = size % sizeof err;
        // With no room passed, nothing is compared. With cut bytes, the reason must be the
        // editor's first cut - 1 characters plus a terminator; for example, 10 bytes hold 9
        // characters.
        if (cut > 0)
            require(std::string(err) == reason.substr(0, cut - 1), "the library's reason differs");
        return 0;
    }
    require(map->width == editor.width && map->height == editor.height &&
                map->layer_count == int(editor.stack.size()) && map->tile_size == editor.tile_size,
            "the library's map has another size");
    for (int i = 0; i < map->layer_count; ++i) {
        // A negative number marks a stack entry that is not a tile layer, and exactly those
        // entries must have no cells in the library.
        const int k = editor.tile_layer_number(size_t(i));
        require((k >= 0) == (map->layers[i].cells != nullptr), "the library's layer has another kind");
        for (int y = 0; k >= 0 && y < map->height; ++y)
            for (int x = 0; x < map->width; ++x) {
                const tm_cell* c = tm_cell_at(map, i, x, y);
                const Tile& t = editor.cell(k, x, y);
                require(c && c->index == t.index && c->solid == t.flags[0] && c->flag1 == t.flags[1] &&
                            c->flips == t.flips,
                        "the library's cell differs");
            }
    }
    // The layer count and the width are each one past the last valid index, so both lookups must
    // give null.
    require(!tm_cell_at(map, map->layer_count, 0, 0) && !tm_cell_at(map, 0, map->width, 0),
            "a cell outside the map");
    // The result goes unchecked; the lookup runs so that any fault it has on a loaded map comes to
    // light here.
    tm_find_object(map, "spawn");
    tm_free(map);
    return 0;
}
