// The bottom and right panels: sixteen buttons, the current tile and layer, the side minimap.
#pragma once

#include <allegro.h>

#include "edit/document.h"
#include "edit/toolbar_buttons.h"

struct EditorState;

void layout_toolbar(Toolbar& bar);
// A click on a button runs its row; then a button held on the side minimap moves the view.
void handle_toolbar(EditorState& state, Document& d);
void set_tool_colours(EditorState& state);  // the chosen tool's button is lit
void draw_toolbar(BITMAP* target, const EditorState& state, const TileMap& map);
