// Zooming the view out to half and a quarter of the map's size and back (map/view_zoom.h). The
// map pixel under an anchor stays under it as nearly as whole tiles allow, within the offsets
// the scroll steps reach at the new zoom.
#pragma once

#include "edit/document.h"
#include "map/tile_map.h"

struct EditorState;

// To `zoom` (as deep as the map's tile size allows) around the screen pixel (ax, ay). A drag
// under way goes on from the new offsets.
void zoom_view(EditorState& state, const TileMap& map, int zoom, int ax, int ay);

// The keys' commands, around the middle of the view.
void zoom_out(EditorState& state, const Document& d);
void zoom_in(EditorState& state, const Document& d);
