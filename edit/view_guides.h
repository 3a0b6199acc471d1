// What the view shows of the tools over the map: the brush's and the stamp's outline under the
// pointer, in the tiled profile the block the copy tool copied, and with guides on the pointer's
// cell, a pending first corner of Fill or Copy, the paste block's outline and solid cells on
// every layer.
#pragma once

#include <allegro.h>

#include "map/tile_map.h"

struct EditorState;

void draw_view_guides(BITMAP* target, const EditorState& state, const TileMap& map);
