// The Tile button and T: the tile picker's choice becomes the current tile, and a set of two
// or more tiles chosen with Shift the random brush; a single tile ends the set. The brush's flips
// go back to none. In the tiled profile the brush is no longer the copied block (the stamp
// gives way to Draw), the picker is the full-size one, and its Escape leaves all of that as it
// was.
#pragma once

#include "edit/document.h"

struct EditorState;

void choose_tile(EditorState& state, const Document& d);
