// The editor frame loop's state: one plain record owned by run_editor.
#pragma once

#include <cstdint>

#include "edit/history.h"
#include "edit/terrain_tool.h"
#include "edit/random_brush.h"
#include "edit/stamp.h"
#include "edit/tool_state.h"
#include "edit/toolbar_buttons.h"
#include "edit/window_title.h"
#include "render/object_index.h"

struct EditorState {
    int32_t sx = 0, sy = 0;  // map pixel shown at screen (0, 0)
    int32_t current_tile = 0;
    int32_t current_layer = 0;
    bool draw_all_layers = true;
    bool show_grid = true;
    bool show_toolbar = true;
    bool guides = false;  // Tab and --guides: outlines, corner marks and solid hatches
    int32_t view_w = 0, view_h = 0;  // right and bottom edge of the view, both inside

    ToolMode tool = Draw;
    Clipboard clipboard;
    int32_t paste_from_layer = 0;  // a single-layer paste before any Copy click reads layer 0
    FillRegion fill_region;
    TerrainTool terrain;
    int32_t brush_size = 1;  // cells a side of Draw and Solid, from [ and ]
    StampStroke stamp;
    RandomBrush random;
    ObjectTool object_tool;
    ObjectIndex object_index;  // where the objects lie, for drawing

    Toolbar toolbar;

    History history;  // the map's changes, for undo and redo

    WindowTitle title;
};

// The view rectangle beside a shown toolbar, which follows the map's tile size.
void fit_view_to_toolbar(EditorState& state);
void fit_view_to_screen(EditorState& state);
// Brings current_layer back into range after the layer count dropped.
void keep_layer_in_range(EditorState& state);
