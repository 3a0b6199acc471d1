/*
 * Gives a tile layer's gids, checked to number exactly the map's width times height: the list
 * parsed with the document when there is one, otherwise the layer's text decoded into the caller's
 * buffer. cell_place turns a cell index into coordinates for messages.
 */
#include "formats/tiled/layer_gids.h"

#include "base/one_line.h"
#include "base/refusal.h"
#include "base/size_text.h"
#include "formats/tiled/layer_data.h"

bool layer_gids(const TiledLayer& layer, const TiledDocument& doc, std::vector<uint32_t>& buffer,
                const std::vector<uint32_t>*& gids, std::string& error) {
    const std::string name = "layer " + quoted_excerpt(layer.name);
    // A layer that gives width and height 0 states no size and is taken to be the map's.
    if ((layer.width != 0 || layer.height != 0) &&
        (layer.width != doc.width || layer.height != doc.height))
        return fail(error, name + " is " + size_text(layer.width, layer.height) + ", the map " +
                               size_text(doc.width, doc.height));
    const size_t count = size_t(doc.width * doc.height);
    if (layer.gids) {
        if (layer.gids->size() != count)
            return fail(error, name + " " + wrong_cell_count(layer.gids->size(), count));
        gids = layer.gids;
        return true;
    }
    std::string reason;
    if (!decode_layer_data(layer.text, layer.encoding, count, buffer, reason))
        return fail(error, name + " " + reason);
    gids = &buffer;
    return true;
}

// Cell 7 of a layer 4 wide: 7 % 4 = 3 and 7 / 4 = 1, giving "x 3, y 1".
std::string cell_place(size_t i, int64_t width) {
    return "x " + std::to_string(int64_t(i) % width) + ", y " + std::to_string(int64_t(i) / width);
}
