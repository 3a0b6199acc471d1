// The editor frame loop's state: one plain record owned by run_editor. The document it edits
// is handed beside it.
#pragma once

#include <cstdint>

#include "edit/tool_state.h"
#include "edit/toolbar_buttons.h"
#include "edit/window_title.h"
#include "map/tile_map.h"
#include "platform/key_repeat.h"
#include "render/object_index.h"
#include "ui/key_profile.h"

// The middle button's drag of the view: the pointer and the offsets as it went down.
struct ViewDrag {
    bool held = false;    // the middle button was down last frame
    bool active = false;  // ...and went down in the view
    int32_t mouse_x = 0, mouse_y = 0;
    int32_t sx = 0, sy = 0;
};

// The tools' state, and the view's, the toolbar's and the title's.
struct EditorState : ToolState {
    KeyProfile keys = KeyProfile::classic;  // --keys
    int32_t sx = 0, sy = 0;  // map pixel shown at screen (0, 0)
    int32_t zoom = 1;        // each screen pixel shows zoom map pixels: 1, 2 or 4 (map/view_zoom.h)
    int32_t wheel_z = 0;     // platform::mouse_z() as last seen
    ViewDrag drag;
    KeyRepeat arrow_repeat;  // the tiled profile's arrows
    int32_t current_tile = 0;
    int32_t current_layer = 0;          // a tile layer's number
    int32_t current_object_layer = -1;  // an object layer's number (0 the lowest); -1: none chosen
    int32_t current_grid = -1;  // an integer grid's number (0 the lowest), which the painting tools
                                // paint instead of the tile layer; -1: none
    bool show_values = true;    // I: the grids' values drawn over the art
    bool draw_all_layers = true;
    bool show_grid = true;
    bool show_toolbar = true;
    bool guides = false;  // Tab and --guides: outlines, corner marks and solid hatches
    int32_t view_w = 0, view_h = 0;  // right and bottom edge of the view, both inside

    ObjectIndex object_index;  // where the objects lie, for drawing

    Toolbar toolbar;

    WindowTitle title;

    // The tiled profile's quit (edit/quit_question): confirmed, and until when the question
    // about unsaved changes stands (the platform's clock).
    bool quitting = false;
    double quit_asked_until = 0;
};

// The view rectangle beside a shown toolbar, which follows the map's tile size.
void fit_view_to_toolbar(EditorState& state, const TileMap& map);
void fit_view_to_screen(EditorState& state);
// Brings current_layer back into range after the layer count dropped, and current_object_layer
// and current_grid to none after the object layers or the grids did.
void keep_layer_in_range(EditorState& state, const TileMap& map);
// Brings the zoom back to the deepest the map's tile size allows, after a map of smaller tiles
// came in.
void keep_zoom_in_range(EditorState& state, const TileMap& map);
