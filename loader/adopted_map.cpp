#include "loader/adopted_map.h"

#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "loader/handed_tiles.h"
#include "loader/same_bytes.h"

// The cells are handed over by using Tile's bytes as tm_cell's: the same layout, member by
// member (bool is one byte, 0 or 1, on every target built).
static_assert(sizeof(bool) == 1 && sizeof(tm_cell) == sizeof(Tile) && alignof(tm_cell) == alignof(Tile));
static_assert(offsetof(tm_cell, index) == offsetof(Tile, index) &&
              offsetof(tm_cell, solid) == offsetof(Tile, flags) &&
              offsetof(tm_cell, flag1) == offsetof(Tile, flags) + 1 &&
              offsetof(tm_cell, flips) == offsetof(Tile, flips));
static_assert(std::is_trivially_copyable_v<Tile> && std::is_trivially_copyable_v<tm_cell> &&
              std::is_trivially_destructible_v<Tile>);

namespace {

// Everything a tm_map points into.
struct Owner {
    explicit Owner(TileMap&& m) : model(std::move(m)) {}
    // The cells are Tiles again, and the laid tiles AutoTiles, for the vectors that free them.
    ~Owner() {
        if (handed) {
            same_bytes_as<Tile>(model.tiles.data(), model.tiles.size());
            for (Layer& l : model.stack) take_back_tiles(l.output);
        }
    }

    tm_map map{};
    TileMap model;  // its cells are tm_cells while the view lives
    std::vector<tm_layer> layers;
    std::vector<tm_object> objects;       // each object layer's in turn
    std::vector<tm_property> properties;  // the map's, then each object's in turn
    bool handed = false;                  // the cells and laid tiles are the C structs'
};

tm_layer_kind c_kind(LayerKind k) {
    switch (k) {
    case LayerKind::Tiles: return TM_TILE_LAYER;
    case LayerKind::Objects: return TM_OBJECT_LAYER;
    case LayerKind::IntGrid: return TM_GRID_LAYER;
    case LayerKind::Auto: return TM_AUTO_LAYER;
    }
    return TM_TILE_LAYER;
}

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

// Appends `from` to the store and returns where it starts; the store never grows past its
// reserved size, so the pointers stay good.
const tm_property* add_properties(std::vector<tm_property>& store, const Properties& from) {
    const size_t first = store.size();
    for (const Property& p : from) store.push_back({p.name.c_str(), c_type(p.type), p.value.c_str()});
    return store.data() + first;
}

// All but the cells and laid tiles, which stay the model's until nothing else can fail.
void lay_out(Owner& o) {
    const TileMap& m = o.model;
    size_t object_total = 0, property_total = m.properties.size();
    for (const Layer& l : m.stack) {
        object_total += l.objects.size();
        for (const MapObject& ob : l.objects) property_total += ob.properties.size();
    }
    o.layers.reserve(m.stack.size());
    o.objects.reserve(object_total);
    o.properties.reserve(property_total);
    const tm_property* map_properties = add_properties(o.properties, m.properties);
    for (const Layer& l : m.stack) {
        tm_layer c{};
        c.kind = c_kind(l.kind);
        c.name = l.name.c_str();
        c.visible = l.visible ? 1 : 0;
        c.rules = c.source = "";
        if (l.kind == LayerKind::IntGrid || l.kind == LayerKind::Auto) {
            if (l.kind == LayerKind::IntGrid) c.values = l.values.data();
            c.tile_count = int(l.output.size());
            c.rules = l.rules.c_str();
            c.source = l.source.c_str();
            c.seed = l.seed;
            c.optional_group_count = int(l.optional_groups.size());
            c.optional_groups = l.optional_groups.empty() ? nullptr : l.optional_groups.data();
        }
        if (l.kind == LayerKind::Objects) {
            c.object_count = int(l.objects.size());
            c.objects = o.objects.data() + o.objects.size();
            for (const MapObject& ob : l.objects)
                o.objects.push_back({ob.id, ob.name.c_str(), ob.type.c_str(), ob.x, ob.y, ob.width, ob.height,
                                     int(ob.properties.size()), add_properties(o.properties, ob.properties)});
        }
        o.layers.push_back(c);
    }
    o.map = {m.width, m.height, m.tile_size, int(o.layers.size()), o.layers.data(),
             int(m.properties.size()), map_properties, &o};
}

void hand_over(Owner& o) {
    TileMap& m = o.model;
    o.handed = true;
    tm_cell* cells = same_bytes_as<tm_cell>(m.tiles.data(), m.tiles.size());
    for (size_t i = 0; i < m.tiles.size(); ++i) cells[i].reserved = 0;  // was Tile's padding
    const size_t per_layer = size_t(m.width) * size_t(m.height);
    int k = 0;
    for (size_t i = 0; i < o.layers.size(); ++i) {
        if (m.stack[i].kind == LayerKind::Tiles) o.layers[i].cells = cells + per_layer * size_t(k++);
        o.layers[i].tiles = hand_over_tiles(m.stack[i].output);
    }
}

}  // namespace

tm_map* adopt_map(TileMap&& model) {
    std::unique_ptr<Owner> owner(new Owner(std::move(model)));
    lay_out(*owner);
    hand_over(*owner);
    return &owner.release()->map;
}

void release_map(tm_map* map) {
    if (map) delete static_cast<Owner*>(map->owner);
}
