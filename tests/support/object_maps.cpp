/*
 * Builds maps whose object layers and properties cover every property type, text that needs
 * escaping, and values at their size limits. It also has helpers that find, copy or replace a
 * map's object layers while leaving its tile layers where they are.
 */
#include "tests/support/object_maps.h"

#include <algorithm>
#include <stdexcept>

const std::string kHostileText =
    "a \"quoted\" \\back\\ \ttab\nline\r\nend \xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80 \\n \\\" &amp; <x/>";

MapObject test_object(int32_t id, double x, double y, double width, double height) {
    MapObject o;
    o.id = id;
    o.x = x, o.y = y, o.width = width, o.height = height;
    return o;
}

TileMap with_objects(TileMap map) {
    // The title property holds the hostile text, so the map-level properties also need escaping.
    map.properties = {{"music", PropertyType::File, "music/level1.ogg"},
                      {"gravity", PropertyType::Float, "9.81"},
                      {"title", PropertyType::String, kHostileText}};
    Layer spawns = object_layer("spawns", {test_object(1, 16, 8, 0, 0), test_object(7, 0.5, -3.25, 32, 16)});
    spawns.objects[0].name = "start";
    spawns.objects[0].type = "player";
    spawns.objects[1].name = kHostileText.substr(0, 18)  /* up to the tab */;
    spawns.objects[1].type = "door \xc3\xa9";
    spawns.objects[1].properties = {{"to", PropertyType::String, kHostileText},
                                    {"hp", PropertyType::Int, "-2147483648"},
                                    {"speed", PropertyType::Float, "-0.125"},
                                    {"open", PropertyType::Bool, "true"},
                                    {"shut", PropertyType::Bool, "false"},
                                    {"tint", PropertyType::Color, "#80ff00ff"},
                                    {"sound", PropertyType::File, "sounds/door.wav"},
                                    {"blank", PropertyType::String, ""}};
    // The second layer's name contains a quote and an ampersand. Its object lies at x 2000, which
    // may be far outside the map.
    set_object_layers(map, {spawns, object_layer("items \"&\"", {test_object(3, 2000, 48, 16, 0)})});
    return map;
}

TileMap with_longest_objects(TileMap map) {
    // The largest 32-bit id. The name is made entirely of quotes, and the type is backslashes
    // ending in a plain 'x', so every byte but one needs escaping.
    MapObject o = test_object(2147483647, 0, 0, 0, 0);
    o.name = std::string(kMaxNameBytes, '"');
    o.type = std::string(kMaxNameBytes - 1, '\\') + "x";
    for (size_t i = 0; i < kMaxProperties; ++i)
        o.properties.push_back({std::string(kMaxNameBytes, 'n'), PropertyType::String,
                                std::string(kMaxValueBytes - 2, '\n') + "\t\\"});
    std::string euros;
    while (euros.size() < kMaxNameBytes) euros += "\xe2\x82\xac";  // 85 of them: 255 bytes
    set_object_layers(map, {object_layer(euros, {o})});
    return map;
}

std::vector<Layer> object_layers_of(const TileMap& map) {
    std::vector<Layer> out;
    for_each_object_layer(map, [&](const Layer& l) { out.push_back(l); });
    return out;
}

Layer& object_layer_at(TileMap& map, size_t n) {
    for (Layer& l : map.stack)
        if (l.kind == LayerKind::Objects && n-- == 0) return l;
    throw std::out_of_range("no such object layer");
}

void set_object_layers(TileMap& map, std::vector<Layer> layers) {
    std::vector<Layer>& stack = map.stack;
    // remove_if keeps the tile layers in their order, and the new object layers then go on top.
    stack.erase(std::remove_if(stack.begin(), stack.end(), [](const Layer& l) { return l.kind == LayerKind::Objects; }),
                stack.end());
    stack.insert(stack.end(), layers.begin(), layers.end());
}
