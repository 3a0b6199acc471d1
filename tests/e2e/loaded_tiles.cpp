// Prints the tiles the rules laid in each layer of a map as the loader library hands them over,
// one line each in the map file's `laid` form, for the tests to compare with the file.
#include <cstdio>

#include "tilemap/tilemap.h"

int main(int argc, char** argv) {
    char why[256] = "usage: loaded_tiles MAP";
    tm_map* map = argc == 2 ? tm_load(argv[1], why, sizeof why) : nullptr;
    if (!map) {
        std::fprintf(stderr, "%s\n", why);
        return 1;
    }
    for (int l = 0; l < map->layer_count; ++l)
        for (int i = 0; i < map->layers[l].tile_count; ++i) {
            const tm_auto_tile& t = map->layers[l].tiles[i];
            std::printf("laid %d %d %d %d %d %.9g %d %d\n", l, int(t.x), int(t.y), int(t.index), int(t.flips),
                        double(t.alpha), int(t.rule), int(t.cell));
        }
    tm_free(map);
    return 0;
}
