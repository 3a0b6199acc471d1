// What the view shows of the tools over the map: the brush's and the stamp's outline under the
// pointer, and with guides on the pointer's cell, a pending first corner of Fill or Copy, the
// paste block's outline and solid cells on every layer. In the tiled profile the selection is
// always outlined (in dashes that show over any tile), and the stamp's outline is the copied block's.
#pragma once

#include <allegro.h>

#include "map/tile_map.h"

struct EditorState;

void draw_view_guides(BITMAP* target, const EditorState& state, const TileMap& map);
