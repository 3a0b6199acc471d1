#include "app/key_commands.h"

#include "edit/editor_state.h"
#include "edit/file_commands.h"
#include "edit/map_edit.h"
#include "edit/properties_command.h"
#include "map/scroll.h"
#include "map/tile_map.h"
#include "platform/platform.h"
#include "ui/overview.h"
#include "ui/tile_picker.h"

namespace {

bool held(int scancode) { return platform::key_held(scancode); }

// Read afresh for every row: a screen opened by an earlier row may return with Ctrl changed.
bool ctrl() { return held(KEY_LCONTROL); }
bool shift() { return held(KEY_LSHIFT) || held(KEY_RSHIFT); }

// The view, tool and current tile are not history; the layer count may have dropped.
void step_history(EditorState& s, bool (*step)(History&)) {
    step(s.history);
    keep_layer_in_range(s);
}

}  // namespace

// Every matching row runs, in this order, so a later row overrides an earlier one. Ctrl is
// the left Control key only.
void run_key_commands(EditorState& s) {
    const int ts = tile_map.tile_size;
    if (held(KEY_RIGHT)) scroll_step(&s.sx, &s.sy, kScrollRight, ts);
    if (held(KEY_LEFT)) scroll_step(&s.sx, &s.sy, kScrollLeft, ts);
    if (held(KEY_DOWN)) scroll_step(&s.sx, &s.sy, kScrollDown, ts);
    if (held(KEY_UP)) scroll_step(&s.sx, &s.sy, kScrollUp, ts);
    if (held(KEY_T)) s.current_tile = pick_tile();
    if (held(KEY_P)) resize_through_dialog(s);
    if (held(KEY_E)) s.tool = EyeDrop;
    if (held(KEY_F)) s.tool = Fill;
    if (held(KEY_C) && !ctrl()) clear_map(s.history);
    if (held(KEY_1)) s.show_grid = true;
    if (held(KEY_2)) s.show_grid = false;
    if (ctrl() && held(KEY_C)) s.tool = Copy;
    if (ctrl() && held(KEY_V)) s.tool = Paste;
    if (ctrl() && held(KEY_S)) save_through_prompt(s);
    if (ctrl() && held(KEY_L)) load_through_prompt(s);
    if (held(KEY_H)) {
        s.show_toolbar = false;
        fit_view_to_screen(s);
    }
    if (held(KEY_S)) {
        s.show_toolbar = true;
        fit_view_to_toolbar(s);
    }
    if (held(KEY_M)) run_overview(&s.sx, &s.sy, s.draw_all_layers, s.current_layer);
    // Undo and redo act once per press: on the frame Z or Y goes down with Ctrl held.
    const bool z = held(KEY_Z), y = held(KEY_Y);
    const bool z_pressed = z && !s.z_was_held, y_pressed = y && !s.y_was_held;
    s.z_was_held = z;
    s.y_was_held = y;
    if (ctrl() && z_pressed && !shift()) step_history(s, undo_edit);
    if (ctrl() && y_pressed) step_history(s, redo_edit);
    if (ctrl() && z_pressed && shift()) step_history(s, redo_edit);
}
