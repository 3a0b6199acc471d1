/*
 * Collects tile facts from a Tiled tileset in XML or JSON form. These are the transparent colour,
 * the ids a true bool solid or collides property marks, and counts of what the import drops: other
 * properties, animations and collision shapes. Both readers go through read_colour and
 * add_property, so the two forms count alike. Facts add to what the caller passes in; nothing is
 * reset.
 */
#include "formats/tiled/tile_facts_reader.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using nlohmann::json;

bool is_collision_name(const std::string& name) { return name == "solid" || name == "collides"; }

// "#rrggbb" or "rrggbb" (Tiled writes both).
void read_colour(std::string text, TiledTileFacts& facts) {
    // "#ff00ff" and "ff00ff" both give six digits; the eight-digit form drops its leading alpha
    // pair.
    if (!text.empty() && text[0] == '#') text.erase(0, 1);
    if (text.size() == 8) text.erase(0, 2);  // #aarrggbb
    // Any other length leaves has_transparent as it was.
    if (text.size() != 6) return;
    for (int i = 0; i < 3; ++i) {
        char* end = nullptr;
        const std::string part = text.substr(size_t(i) * 2, 2);
        const long v = std::strtol(part.c_str(), &end, 16);
        // A pair that is not all hex ends the read, so has_transparent stays unset even if earlier
        // channels were written.
        if (*end) return;
        facts.transparent[i] = uint8_t(v);
    }
    facts.has_transparent = true;
}

// A property counts for collision, or is dropped.
void add_property(TiledTileFacts& facts, int64_t id, bool solid, bool collision_name) {
    // A collision-named property that is not true counts as neither solid nor other.
    if (solid) facts.solid.push_back(id);
    else if (!collision_name) ++facts.other_properties;
}

}  // namespace

void read_tile_facts(pugi::xml_node tileset, TiledTileFacts& facts) {
    read_colour(tileset.child("image").attribute("trans").value(), facts);
    for (pugi::xml_node tile : tileset.children("tile")) {
        // A tile with no id attribute is taken as -1.
        const int64_t id = tile.attribute("id").as_llong(-1);
        for (pugi::xml_node p : tile.child("properties").children("property")) {
            const std::string name = p.attribute("name").value();
            // XML needs the type "bool" and the value exactly "true"; a "true" of another type is
            // not solid.
            const bool solid = is_collision_name(name) &&
                               std::strcmp(p.attribute("type").value(), "bool") == 0 &&
                               std::strcmp(p.attribute("value").value(), "true") == 0;
            add_property(facts, id, solid, is_collision_name(name));
        }
        if (tile.child("animation")) ++facts.animations;
        if (tile.child("objectgroup")) ++facts.collision_shapes;
        if (tile.child("image")) facts.own_images = true;
    }
}

void read_tile_facts(const json& tileset, TiledTileFacts& facts) {
    // A non-object gives nothing; with no tiles array, only the colour is read.
    if (!tileset.is_object()) return;
    auto colour = tileset.find("transparentcolor");
    if (colour != tileset.end() && colour->is_string()) read_colour(colour->get<std::string>(), facts);
    auto tiles = tileset.find("tiles");
    if (tiles == tileset.end() || !tiles->is_array()) return;
    for (const json& tile : *tiles) {
        if (!tile.is_object()) continue;
        auto id_field = tile.find("id");
        // A missing or non-integer id is taken as -1.
        const int64_t id = id_field != tile.end() && id_field->is_number_integer()
                               ? id_field->get<int64_t>() : -1;
        auto props = tile.find("properties");
        if (props != tile.end() && props->is_array())
            for (const json& p : *props) {
                if (!p.is_object()) continue;
                auto name = p.find("name"), value = p.find("value");
                const bool named = name != p.end() && name->is_string() &&
                                   is_collision_name(name->get<std::string>());
                // JSON needs a real boolean true; the string "true" does not count.
                add_property(facts, id, named && value != p.end() && value->is_boolean() &&
                                            value->get<bool>(), named);
            }
        // Only the key's presence is checked, not its content.
        if (tile.contains("animation")) ++facts.animations;
        if (tile.contains("objectgroup")) ++facts.collision_shapes;
        if (tile.contains("image")) facts.own_images = true;
    }
}
