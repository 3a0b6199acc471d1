#include "app/key_commands.h"

#include <string>

#include "edit/brush.h"
#include "edit/editor_command.h"
#include "edit/editor_state.h"
#include "edit/file_commands.h"
#include "edit/map_edit.h"
#include "edit/object_commands.h"
#include "edit/properties_command.h"
#include "edit/terrain_tool.h"
#include "edit/tile_choice.h"
#include "map/scroll.h"
#include "platform/key_presses.h"
#include "platform/platform.h"
#include "ui/overview.h"
#include "ui/terrain_picker.h"

namespace {

bool held(int scancode) { return platform::key_held(scancode); }

// Read afresh for every row: a screen opened by an earlier row may return with Ctrl changed.
bool ctrl() { return held(KEY_LCONTROL); }
bool shift() { return held(KEY_LSHIFT) || held(KEY_RSHIFT); }

// ---- conditions ----

template <int key>
bool key_held(const EditorState&) { return held(key); }
template <int key>
bool key_without_ctrl(const EditorState&) { return held(key) && !ctrl(); }
template <int key>
bool ctrl_and_key(const EditorState&) { return ctrl() && held(key); }
// The rows of the keys that act once per press: on the frame the key goes down.
template <int key>
bool pressed(const EditorState&) { return key_pressed(key); }
// Without either Control key, so that right Control+V stays as it was: nothing.
template <int key>
bool pressed_without_control(const EditorState&) { return key_pressed(key) && !ctrl() && !held(KEY_RCONTROL); }
template <int key>
bool shift_and_pressed(const EditorState&) { return shift() && key_pressed(key); }
template <int key>
bool key_without_shift(const EditorState&) { return held(key) && !shift(); }
bool every_frame(const EditorState&) { return true; }
template <int key>
bool pressed_without_shift(const EditorState&) { return key_pressed(key) && !shift(); }
template <int key>
bool pressed_with_object(const EditorState& s) {
    return key_pressed(key) && s.tool == ToolMode::Object && s.object_tool.selected != 0;
}
bool ctrl_z_pressed(const EditorState& s) { return ctrl() && s.z_pressed && !shift(); }
bool ctrl_y_pressed(const EditorState& s) { return ctrl() && s.y_pressed; }
bool ctrl_shift_z_pressed(const EditorState& s) { return ctrl() && s.z_pressed && shift(); }

// ---- commands ----

template <int direction>
void scroll(EditorState& s, const Document& d) { scroll_step(d.map, &s.sx, &s.sy, direction, d.map.tile_size); }
template <ToolMode tool>
void set_tool(EditorState& s) { s.tool = tool; }
template <bool shown>
void set_grid(EditorState& s) { s.show_grid = shown; }
void toggle_guides(EditorState& s) { s.guides = !s.guides; }

void clear(EditorState&, Document& d) { clear_map(d); }

void hide_toolbar(EditorState& s) {
    s.show_toolbar = false;
    fit_view_to_screen(s);
}

void show_toolbar(EditorState& s, const Document& d) {
    s.show_toolbar = true;
    fit_view_to_toolbar(s, d.map);
}

// The terrain picker; choosing selects the terrain tool.
void choose_terrain(EditorState& s, const Document& d) {
    const int ts = d.map.tile_size;
    const TerrainTable& table = terrain_table_for(s.terrain, d.terrains, ts);
    if (table.sets().empty()) {
        note_file_result(s.title, "no terrains for " + std::to_string(ts) + "-pixel tiles");
        return;
    }
    TerrainChoice choice{s.terrain.set, s.terrain.terrain};
    if (!pick_terrain(table, ts, choice)) return;
    s.terrain.set = choice.set;
    s.terrain.terrain = choice.terrain;
    s.tool = ToolMode::Terrain;
}

void overview(EditorState& s, const Document& d) {
    run_overview(d.map, &s.sx, &s.sy, s.draw_all_layers, s.current_layer);
}

// Undo and redo act once per press: on the frame Z or Y goes down, as read here.
void note_undo_keys(EditorState& s) {
    const bool z = held(KEY_Z), y = held(KEY_Y);
    s.z_pressed = z && !s.z_was_held;
    s.y_pressed = y && !s.y_was_held;
    s.z_was_held = z;
    s.y_was_held = y;
}

// The view, tool and current tile are not history; the layer count may have dropped.
template <bool (*step)(Document&)>
void step_history(EditorState& s, Document& d) {
    step(d);
    keep_layer_in_range(s, d.map);
}

struct KeyCommand {
    bool (*when)(const EditorState&);
    EditorCommand run;
};

// Every row whose condition holds runs, in this order, so a later row overrides an earlier one.
// Ctrl is the left Control key only. A held key repeats its row every frame, but for the rows
// of `pressed` conditions (platform/key_presses), which act once per press.
constexpr KeyCommand kKeyCommands[] = {
    {key_held<KEY_RIGHT>, scroll<kScrollRight>},
    {key_held<KEY_LEFT>, scroll<kScrollLeft>},
    {key_held<KEY_DOWN>, scroll<kScrollDown>},
    {key_held<KEY_UP>, scroll<kScrollUp>},
    {key_held<KEY_T>, choose_tile},
    {key_without_shift<KEY_P>, resize_through_dialog},
    {key_held<KEY_E>, set_tool<ToolMode::EyeDrop>},
    {key_held<KEY_F>, set_tool<ToolMode::Fill>},
    {pressed<KEY_G>, choose_terrain},
    {key_without_ctrl<KEY_C>, clear},
    {key_held<KEY_1>, set_grid<true>},
    {key_held<KEY_2>, set_grid<false>},
    {ctrl_and_key<KEY_C>, set_tool<ToolMode::Copy>},
    {ctrl_and_key<KEY_V>, set_tool<ToolMode::Paste>},
    {ctrl_and_key<KEY_S>, save_through_prompt},
    {ctrl_and_key<KEY_L>, load_through_prompt},
    {key_held<KEY_H>, hide_toolbar},
    {key_held<KEY_S>, show_toolbar},
    {key_held<KEY_M>, overview},
    {pressed<KEY_B>, set_tool<ToolMode::Bucket>},
    {pressed<KEY_OPENBRACE>, shrink_brush},
    {pressed<KEY_CLOSEBRACE>, grow_brush},
    {pressed_without_control<KEY_V>, set_tool<ToolMode::Stamp>},
    {shift_and_pressed<KEY_P>, resize_keeping_cells_through_dialog},
    {pressed<KEY_X>, toggle_guides},
    {pressed_without_shift<KEY_O>, set_tool<ToolMode::Object>},
    {shift_and_pressed<KEY_O>, edit_map_properties},
    {pressed_with_object<KEY_DEL>, delete_selected_object},
    {pressed_with_object<KEY_ENTER>, edit_selected_object},
    {every_frame, note_undo_keys},
    {ctrl_z_pressed, step_history<undo_edit>},
    {ctrl_y_pressed, step_history<redo_edit>},
    {ctrl_shift_z_pressed, step_history<redo_edit>},
};

}  // namespace

void run_key_commands(EditorState& s, Document& d) {
    for (const KeyCommand& k : kKeyCommands)
        if (k.when(s)) k.run(s, d);
}
