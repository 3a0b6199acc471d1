// One layer of a map's stack: its kind, name, visibility and, for an object layer, its objects.
// A tile layer's cells are the map's (TileMap::tiles), one slab a tile layer in stack order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "map/map_objects.h"

enum class LayerKind : uint8_t { Tiles, Objects };

struct Layer {
    LayerKind kind = LayerKind::Tiles;
    std::string name;  // "" when none was given
    bool visible = true;
    std::vector<MapObject> objects;  // an object layer's, in order
};

inline bool operator==(const Layer& a, const Layer& b) {
    return a.kind == b.kind && a.name == b.name && a.visible == b.visible && a.objects == b.objects;
}
inline bool operator!=(const Layer& a, const Layer& b) { return !(a == b); }

inline Layer object_layer(std::string name, std::vector<MapObject> objects = {}) {
    Layer l;
    l.kind = LayerKind::Objects;
    l.name = std::move(name);
    l.objects = std::move(objects);
    return l;
}
