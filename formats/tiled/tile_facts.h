// What a tileset says about its tiles beyond their images: which are solid, what the editor
// has no place for, and its transparent colour.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TiledTileFacts {
    std::vector<int64_t> solid;  // local ids with `solid` or `collides` set true
    int64_t other_properties = 0, animations = 0, collision_shapes = 0;  // dropped
    bool own_images = false;     // tiles with images of their own: an image collection
    bool has_transparent = false;
    uint8_t transparent[3] = {};  // the image's colour that Tiled shows as clear
};
