// A tile layer's gids as the document holds them, whatever their encoding.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/tiled/document.h"

// The layer's gids, exactly the map's width x height of them: the list read with the document,
// or `buffer` decoded from the layer's text. False with the reason, naming the layer.
bool layer_gids(const TiledLayer& layer, const TiledDocument& doc, std::vector<uint32_t>& buffer,
                const std::vector<uint32_t>*& gids, std::string& error);

// "x 3, y 1" for cell i of a layer `width` cells wide.
std::string cell_place(size_t i, int64_t width);
