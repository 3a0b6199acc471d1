// The C face of the editor's map reader: a TileMap read by read_map, laid out as plain structs
// that point into storage the map owns until tm_free.
#include "tilemap/tilemap.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "loader/reason.h"
#include "map/map_file.h"

namespace {

// Everything a tm_map points into.
struct LoadedMap {
    tm_map map{};
    TileMap model;
    std::vector<tm_cell> cells;
    std::vector<tm_property> properties;  // the map's, then each object's in turn
    std::vector<tm_object> objects;       // each group's in turn
    std::vector<tm_object_group> groups;
};

tm_property_type c_type(PropertyType t) {
    switch (t) {
    case PropertyType::Int: return TM_INT;
    case PropertyType::Float: return TM_FLOAT;
    case PropertyType::Bool: return TM_BOOL;
    case PropertyType::Color: return TM_COLOR;
    case PropertyType::File: return TM_FILE;
    default: return TM_STRING;
    }
}

size_t property_total(const TileMap& m) {
    size_t n = m.properties.size();
    for (const Layer& g : m.stack)
        for (const MapObject& o : g.objects) n += o.properties.size();
    return n;
}

// Appends `from` to the store and returns where it starts; the store never grows past its
// reserved size, so the pointers stay good.
const tm_property* add_properties(std::vector<tm_property>& store, const Properties& from) {
    const size_t first = store.size();
    for (const Property& p : from) store.push_back({p.name.c_str(), c_type(p.type), p.value.c_str()});
    return store.data() + first;
}

void lay_out(LoadedMap& l) {
    const TileMap& m = l.model;
    l.cells.reserve(m.tiles.size());
    for (const Tile& t : m.tiles)
        l.cells.push_back({t.index, uint8_t(t.flags[0]), uint8_t(t.flags[1])});
    l.properties.reserve(property_total(m));
    size_t object_total = 0;
    for (const Layer& g : m.stack) object_total += g.objects.size();
    l.objects.reserve(object_total);
    l.groups.reserve(m.stack.size());
    const tm_property* map_properties = add_properties(l.properties, m.properties);
    for (const Layer& g : m.stack) {
        if (g.kind != LayerKind::Objects) continue;
        const tm_object* first = l.objects.data() + l.objects.size();
        for (const MapObject& o : g.objects)
            l.objects.push_back({o.id, o.name.c_str(), o.type.c_str(), o.x, o.y, o.width, o.height,
                                 int(o.properties.size()), add_properties(l.properties, o.properties)});
        l.groups.push_back({g.name.c_str(), int(g.objects.size()), first});
    }
    l.map = {m.width, m.height, m.layers, m.tile_size, l.cells.data(),
             int(l.groups.size()), l.groups.data(), int(m.properties.size()), map_properties, &l};
}

}  // namespace

extern "C" tm_map* tm_load(const char* path, char* err, size_t errlen) {
    std::unique_ptr<LoadedMap> loaded(new (std::nothrow) LoadedMap);
    std::string reason;
    try {
        if (!loaded) throw std::bad_alloc();
        if (!read_map(path ? path : "", loaded->model, reason)) {
            copy_reason(reason, err, errlen);
            return nullptr;
        }
        lay_out(*loaded);
    } catch (const std::bad_alloc&) {
        copy_reason("out of memory", err, errlen);
        return nullptr;
    }
    return &loaded.release()->map;
}

extern "C" void tm_free(tm_map* map) {
    if (map) delete static_cast<LoadedMap*>(map->owner);
}

extern "C" const tm_cell* tm_cell_at(const tm_map* map, int layer, int x, int y) {
    if (!map || layer < 0 || layer >= map->layers || x < 0 || x >= map->width || y < 0 ||
        y >= map->height)
        return nullptr;
    return &map->cells[(size_t(layer) * size_t(map->height) + size_t(y)) * size_t(map->width) +
                       size_t(x)];
}

extern "C" const tm_object* tm_find_object(const tm_map* map, const char* name) {
    if (!map || !name) return nullptr;
    for (int g = 0; g < map->object_group_count; ++g)
        for (int i = 0; i < map->object_groups[g].object_count; ++i)
            if (std::strcmp(map->object_groups[g].objects[i].name, name) == 0)
                return &map->object_groups[g].objects[i];
    return nullptr;
}
