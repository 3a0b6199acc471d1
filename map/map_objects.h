// What a game needs of a map beyond its cells: placed objects (spawn points, doors,
// triggers, items) and typed properties on objects and on the map itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Tiled's property types; a value is kept in Tiled's text form ("12", "0.5", "true",
// "#ff00ff00" for a colour, a path for a file).
enum class PropertyType : uint8_t { String, Int, Float, Bool, Color, File };

struct Property {
    std::string name;
    PropertyType type = PropertyType::String;
    std::string value;
};

using Properties = std::vector<Property>;  // in order; names need not be unique

struct MapObject {
    int32_t id = 0;            // unique in the map, > 0
    std::string name;
    std::string type;          // its class, as Tiled calls it
    double x = 0, y = 0;       // top-left in map pixels
    double width = 0, height = 0;  // 0 x 0 is a point
    Properties properties;
};

// Limits of everything that comes in: files, imports, the editor's dialog.
constexpr std::size_t kMaxObjects = 65536;          // in the whole map
constexpr std::size_t kMaxProperties = 64;          // of one object, or of the map
constexpr std::size_t kMaxNameBytes = 255;          // names, classes, layer and property names
constexpr std::size_t kMaxValueBytes = 4096;        // a property's value

inline bool operator==(const Property& a, const Property& b) {
    return a.name == b.name && a.type == b.type && a.value == b.value;
}
inline bool operator==(const MapObject& a, const MapObject& b) {
    return a.id == b.id && a.name == b.name && a.type == b.type && a.x == b.x && a.y == b.y &&
           a.width == b.width && a.height == b.height && a.properties == b.properties;
}
