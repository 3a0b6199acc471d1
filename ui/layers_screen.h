// The layers screen: the map's stack top to bottom with each layer's visibility, kind and
// name; a click chooses the current layer, the buttons add, remove, rename, move, hide and
// show. The screen changes nothing itself: each button runs the command it is handed (one
// undo step each) and the screen shows the map as that left it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "map/tile_map.h"
#include "ui/key_profile.h"

// Each returns "" when done, or the one line that says why not, which the screen shows.
struct LayerCommands {
    std::function<std::string(size_t place, LayerKind kind)> add;  // a new layer at stack place `place`
    std::function<std::string(size_t place)> remove;
    std::function<std::string(size_t place, int by)> move;  // by +1 up, -1 down the stack
    std::function<std::string(size_t place, const std::string& name)> rename;
    std::function<std::string(size_t place, bool shown)> show;
    // An integer grid, or an auto-layer reading one, at `place`: each asks what it needs (the
    // rule layer, the grid) and may be cancelled, adding nothing.
    std::function<std::string(size_t place)> add_grid;
    std::function<std::string(size_t place)> add_auto;
};

// Runs until Close, Enter or L (on a press); returns the stack place chosen then. G and A (on a
// press) add a grid and an auto-layer, whose buttons show once the map holds either kind. `map` is
// read afresh every iteration, so it shows what the commands did. The keys queued before it
// opens are dropped, so that they are not typed into a name. `keys` is the rename prompt's; the
// tiled profile draws the chosen row in inverse and the buttons' labels centred in them.
size_t run_layers_screen(const TileMap& map, size_t current, const LayerCommands& commands,
                         KeyProfile keys = KeyProfile::classic);

// What a row says of a layer: its name, or for an unnamed one its kind and number.
std::string layer_caption(const TileMap& map, size_t place);
