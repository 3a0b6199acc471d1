// What the window's title says of the tools: the name of a tool chosen by one of the newer
// keys and a brush larger than one cell; with guides on, the cell under the pointer, its tile
// on the current layer and the tool, whichever it is. Empty when none, so the title stays as
// it was.
#pragma once

#include <string>

#include "map/tile_map.h"

struct EditorState;

std::string tool_status(const EditorState& state, const TileMap& map);
