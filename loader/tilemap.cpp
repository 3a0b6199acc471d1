// The C face of the editor's map reader: a TileMap read by read_map and handed over whole to
// the structs a game reads (loader/adopted_map).
#include "tilemap/tilemap.h"

#include <cstring>
#include <new>
#include <string>

#include "loader/adopted_map.h"
#include "loader/reason.h"
#include "map/map_file.h"

extern "C" tm_map* tm_load(const char* path, char* err, size_t errlen) {
    std::string reason;
    try {
        TileMap model;
        if (read_map(path ? path : "", model, reason)) return adopt_map(std::move(model));
    } catch (const std::bad_alloc&) {
        reason = "out of memory";
    } catch (...) {  // nothing may leave a C function
        reason = "cannot load it";
    }
    copy_reason(reason, err, errlen);
    return nullptr;
}

extern "C" void tm_free(tm_map* map) { release_map(map); }

extern "C" const tm_cell* tm_cell_at(const tm_map* map, int layer, int x, int y) {
    if (!map || layer < 0 || layer >= map->layer_count || !map->layers[layer].cells || x < 0 ||
        x >= map->width || y < 0 || y >= map->height)
        return nullptr;
    return &map->layers[layer].cells[size_t(y) * size_t(map->width) + size_t(x)];
}

extern "C" const tm_object* tm_find_object(const tm_map* map, const char* name) {
    if (!map || !name) return nullptr;
    for (int i = 0; i < map->layer_count; ++i) {
        const tm_layer& l = map->layers[i];
        for (int j = 0; j < l.object_count; ++j)
            if (std::strcmp(l.objects[j].name, name) == 0) return &l.objects[j];
    }
    return nullptr;
}
