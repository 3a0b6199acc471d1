// The bottom and right panels: sixteen buttons, the current tile and layer, the side minimap.
#pragma once

#include <allegro.h>

#include <vector>

#include "edit/document.h"
#include "edit/toolbar_buttons.h"
#include "ui/key_profile.h"

struct EditorState;

void layout_toolbar(Toolbar& bar);
// A click on a button runs its row; then a button held on the side minimap moves the view.
void handle_toolbar(EditorState& state, Document& d);
void set_tool_colours(EditorState& state);  // the chosen tool's button is lit
void draw_toolbar(BITMAP* target, const EditorState& state, const TileMap& map);

struct ButtonHelp {
    const char* caption;  // the label, or what the button shows ("up arrow", "All / Current")
    const char* does;
};
// One for each row of the toolbar's table, in its order, saying what it does in `keys` and
// naming that profile's keys.
std::vector<ButtonHelp> toolbar_help(KeyProfile keys = KeyProfile::classic);
