// One layer of a map's stack: its kind, name, visibility and, for an object layer, its objects.
// A tile layer's cells are the map's (TileMap::tiles), one slab a tile layer in stack order. An
// integer grid holds a value a cell; it and an auto-layer (which reads a grid by its name) lay
// tiles by the rules of the art's rule layer they name, and keep what the rules laid.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "map/auto_rules.h"
#include "map/map_objects.h"
#include "map/rule_chunks.h"

enum class LayerKind : uint8_t { Tiles, Objects, IntGrid, Auto };

struct Layer {
    LayerKind kind = LayerKind::Tiles;
    std::string name;  // "" when none was given
    bool visible = true;
    std::vector<MapObject> objects;  // an object layer's, in order
    std::vector<uint16_t> values;    // an integer grid's, width * height row by row; 0 is empty
    std::string rules;               // a grid's or auto-layer's rule layer ("" for none)
    std::string source;              // an auto-layer's grid, by its name
    int32_t seed = 0;                // of the rules' chances and noise
    std::vector<int32_t> optional_groups;  // the uids of the optional rule groups turned on
    std::vector<AutoTile> output;    // what the rules laid, in drawing order (the first beneath)
    // The same while the editor keeps it up to date, by chunks (edit/rule_refresh): then
    // `output` is empty, or their flat list as a save leaves it.
    RuleChunks chunks;
};

// What the rules laid, however it is kept.
inline bool same_output(const Layer& a, const Layer& b) {
    if (a.chunks.empty() && b.chunks.empty()) return a.output == b.output;
    if (!a.chunks.empty() && !b.chunks.empty()) return a.chunks == b.chunks;
    return (a.chunks.empty() ? a.output : flat_rule_tiles(a.chunks)) ==
           (b.chunks.empty() ? b.output : flat_rule_tiles(b.chunks));
}

inline bool operator==(const Layer& a, const Layer& b) {
    return a.kind == b.kind && a.name == b.name && a.visible == b.visible && a.objects == b.objects &&
           a.values == b.values && a.rules == b.rules && a.source == b.source && a.seed == b.seed &&
           a.optional_groups == b.optional_groups && same_output(a, b);
}
inline bool operator!=(const Layer& a, const Layer& b) { return !(a == b); }

inline Layer object_layer(std::string name, std::vector<MapObject> objects = {}) {
    Layer l;
    l.kind = LayerKind::Objects;
    l.name = std::move(name);
    l.objects = std::move(objects);
    return l;
}
