// The bottom and right panels: sixteen buttons, the current tile and layer, the side minimap.
#pragma once

#include "ui/button.h"

struct EditorState;

struct Toolbar {
    Button btnSelectTile, btnMapProperties, btnLayer, btnDrawLayers, btnLoad, btnSave;
    Button btnScrollUp, btnScrollDown, btnScrollLeft, btnScrollRight;
    Button btnEyeDropTool, btnCopyTool, btnPasteTool, btnFillTool, btnSolidTool, btnDoor;
};

void layout_toolbar(Toolbar& bar);
void handle_toolbar(EditorState& state);
void set_tool_colours(EditorState& state);
void draw_toolbar(const EditorState& state);
