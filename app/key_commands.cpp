/*
 * Holds the key commands of both profiles in one table and runs it each frame. At compile time
 * answers_of_rows works out, per profile, the modifier states in which each row answers its key,
 * and static_asserts prove that two rows of one key never answer the same state and that each row
 * answers some state and has a name and help. run_key_commands tests the rows in table order; a
 * row runs when its key is pressed or held as the row asks, its mask holds the current modifier
 * state and its further condition holds. key_commands and key_label give these rows to the help.
 */
#include "app/key_commands.h"

#include <cstdint>
#include <iterator>
#include <string>

#include "app/help_lines.h"
#include "app/key_names.h"
#include "edit/brush.h"
#include "edit/brush_flips.h"
#include "edit/cancel_action.h"
#include "edit/editor_command.h"
#include "edit/editor_state.h"
#include "edit/file_commands.h"
#include "edit/layers_command.h"
#include "edit/map_edit.h"
#include "edit/object_commands.h"
#include "edit/properties_command.h"
#include "edit/quit_question.h"
#include "edit/selection.h"
#include "edit/terrain_tool.h"
#include "edit/tile_choice.h"
#include "edit/view_zoom.h"
#include "map/scroll.h"
#include "map/tile_flips.h"
#include "platform/key_presses.h"
#include "platform/platform.h"
#include "ui/help_screen.h"
#include "ui/overview.h"
#include "ui/terrain_picker.h"

namespace {

bool held(int scancode) { return platform::key_held(scancode); }

// Read afresh for every row: a screen opened by an earlier row may return with Ctrl changed.
unsigned modifiers_held() {
    // Left Control is Ctrl; right Control is a modifier of its own, and either Shift is Shift.
    return (held(KEY_LCONTROL) ? kModCtrl : 0u) | (held(KEY_LSHIFT) || held(KEY_RSHIFT) ? kModShift : 0u) |
           (held(KEY_RCONTROL) ? kModRightControl : 0u);
}

// ---- further conditions ----

bool object_selected(const EditorState& s) { return s.tool == ToolMode::Object && s.object_tool.selected != 0; }

// ---- commands ----

constexpr int arrow_key(int direction) {
    // The arrow whose repeat a scroll direction waits on; any direction other than up, down or
    // right maps to left.
    switch (direction) {
        case kScrollUp: return KEY_UP;
        case kScrollDown: return KEY_DOWN;
        case kScrollRight: return KEY_RIGHT;
        default: return KEY_LEFT;
    }
}

// Classic: a step every frame the arrow is held. Tiled: one on the press, then every frame
// after a delay, as a desktop's key repeat.
template <int direction>
void scroll(EditorState& s, const Document& d) {
    if (s.keys == KeyProfile::tiled && !s.arrow_repeat.due(arrow_key(direction))) return;
    scroll_step(d.map, &s.sx, &s.sy, direction, d.map.tile_size, s.zoom);
}
template <ToolMode tool>
void set_tool(EditorState& s) { s.tool = tool; }
template <bool shown>
void set_grid(EditorState& s) { s.show_grid = shown; }
void toggle_grid(EditorState& s) { s.show_grid = !s.show_grid; }
void toggle_guides(EditorState& s) { s.guides = !s.guides; }
void toggle_grid_values(EditorState& s) { s.show_values = !s.show_values; }

void clear(EditorState&, Document& d) { clear_map(d); }

void hide_toolbar(EditorState& s) {
    s.show_toolbar = false;
    // Without the toolbar the view takes the whole screen.
    fit_view_to_screen(s);
}

void show_toolbar(EditorState& s, const Document& d) {
    s.show_toolbar = true;
    fit_view_to_toolbar(s, d.map);
}

// Tiled's Tab: shows or hides the toolbar, refitting the view either way.
void toggle_toolbar(EditorState& s, const Document& d) {
    if (s.show_toolbar)
        hide_toolbar(s);
    else
        show_toolbar(s, d);
}

// The terrain picker; choosing selects the terrain tool.
void choose_terrain(EditorState& s, const Document& d) {
    const int ts = d.map.tile_size;
    const TerrainTable& table = terrain_table_for(s.terrain, d.terrains, ts);
    // A tile size with no terrain sets puts a note in the title and leaves the tool as it is.
    if (table.sets().empty()) {
        note_file_result(s.title, "no terrains for " + std::to_string(ts) + "-pixel tiles");
        return;
    }
    // The picker opens at the current choice; cancelling it changes nothing.
    TerrainChoice choice{s.terrain.set, s.terrain.terrain};
    if (!pick_terrain(table, ts, choice)) return;
    s.terrain.set = choice.set;
    s.terrain.terrain = choice.terrain;
    // Only a confirmed choice switches to the terrain tool.
    s.tool = ToolMode::Terrain;
}

void overview(EditorState& s, const Document& d) {
    // The overview may move the view through the scroll pointers.
    run_overview(d.map, &s.sx, &s.sy, s.draw_all_layers, s.current_layer, s.zoom);
}

// The help for the profile in use, at the help screen's width.
void show_help(EditorState& s) { run_help_screen(help_lines(kHelpColumns, s.keys)); }

// The view, tool and current tile are not history; the layer count may have dropped.
template <bool (*step)(Document&)>
void step_history(EditorState& s, Document& d) {
    step(d);
    // Undo or redo may take away the current layer, so it is brought back into range.
    keep_layer_in_range(s, d.map);
}

constexpr Acts kHeld = Acts::while_held, kOnce = Acts::once_per_press;
constexpr unsigned kClassic = kClassicKeys, kTiled = kTiledKeys;

// In this order every row that runs does, so a later row overrides an earlier one. A row
// without a profile is in both.
constexpr KeyCommand kKeyCommands[] = {
    {KEY_RIGHT, 0, 0, kHeld, nullptr, scroll<kScrollRight>, "scroll one tile right"},
    {KEY_LEFT, 0, 0, kHeld, nullptr, scroll<kScrollLeft>, "scroll one tile left"},
    {KEY_DOWN, 0, 0, kHeld, nullptr, scroll<kScrollDown>, "scroll one tile down"},
    {KEY_UP, 0, 0, kHeld, nullptr, scroll<kScrollUp>, "scroll one tile up"},
    {KEY_T, 0, 0, kHeld, nullptr, choose_tile, "tile picker: click a tile to paint with it", kClassic},
    {KEY_P, 0, 0, kHeld, nullptr, resize_through_dialog,
     "map properties: width, height, layers; the cells keep their places in memory", kClassic},
    {KEY_E, 0, 0, kHeld, nullptr, set_tool<ToolMode::EyeDrop>, "eye dropper: click a cell to take its tile", kClassic},
    {KEY_F, 0, 0, kHeld, nullptr, set_tool<ToolMode::Fill>, "rectangle fill: click two corners", kClassic},
    {KEY_G, 0, 0, kOnce, nullptr, choose_terrain, "terrain picker: click a terrain to paint it with"},
    {KEY_C, 0, 0, kHeld, nullptr, clear, "clear the whole map", kClassic},
    {KEY_1, 0, 0, kHeld, nullptr, set_grid<true>, "grid on", kClassic},
    {KEY_2, 0, 0, kHeld, nullptr, set_grid<false>, "grid off", kClassic},
    {KEY_C, kModCtrl, 0, kHeld, nullptr, set_tool<ToolMode::Copy>, "copy tool: click the top-left, then the bottom-right corner", kClassic},
    {KEY_V, kModCtrl, 0, kHeld, nullptr, set_tool<ToolMode::Paste>, "paste tool: click where the block's top-left goes", kClassic},
    {KEY_S, kModCtrl, 0, kHeld, nullptr, save_through_prompt, "save: type a file name, Enter", kClassic},
    // Before Ctrl+L: the load prompt may return with Ctrl up and L still down.
    {KEY_L, 0, 0, kOnce, nullptr, edit_layers,
     "layers: choose the current one; add, remove, rename, move, hide or show one"},
    {KEY_L, kModCtrl, 0, kHeld, nullptr, load_through_prompt, "load: type a file name, Enter", kClassic},
    {KEY_H, 0, 0, kHeld, nullptr, hide_toolbar, "hide the toolbar", kClassic},
    {KEY_S, 0, 0, kHeld, nullptr, show_toolbar, "show the toolbar", kClassic},
    {KEY_M, 0, 0, kHeld, nullptr, overview, "overview of the whole map: hold a button to move the view, Enter returns"},
    {KEY_B, 0, 0, kOnce, nullptr, set_tool<ToolMode::Bucket>, "bucket fill: a click fills the cells joined to it that hold its tile", kClassic},
    {KEY_OPENBRACE, 0, 0, kOnce, nullptr, shrink_brush, "brush one cell smaller"},
    {KEY_CLOSEBRACE, 0, 0, kOnce, nullptr, grow_brush, "brush one cell larger"},
    {KEY_V, 0, kModCtrl | kModRightControl, kOnce, nullptr, set_tool<ToolMode::Stamp>,
     "stamp brush, without either Control key: drag to lay the copied block", kClassic},
    {KEY_P, kModShift, 0, kOnce, nullptr, resize_keeping_cells_through_dialog,
     "map properties, resizing with every cell kept at its place"},
    {KEY_TAB, 0, 0, kOnce, nullptr, toggle_guides, "guides on / off", kClassic},
    {KEY_O, 0, 0, kOnce, nullptr, set_tool<ToolMode::Object>, "object tool"},
    {KEY_O, kModShift, 0, kOnce, nullptr, edit_map_properties, "the map's own properties"},
    {KEY_DEL, 0, 0, kOnce, object_selected, delete_selected_object, "object tool: remove the selected object"},
    {KEY_ENTER, 0, 0, kOnce, object_selected, edit_selected_object, "object tool: the selected object's dialog"},
    {KEY_F1, 0, 0, kOnce, nullptr, show_help, "this list of keys and buttons"},
    {KEY_Z, kModCtrl, 0, kOnce, nullptr, step_history<undo_edit>, "undo the last change to the map"},
    {KEY_Y, kModCtrl, 0, kOnce, nullptr, step_history<redo_edit>, "redo"},
    {KEY_Z, kModCtrl | kModShift, 0, kOnce, nullptr, step_history<redo_edit>, "redo"},
    {KEY_X, 0, kModCtrl, kOnce, nullptr, flip_brush<mirrored_left_right>, "mirror the brush left to right"},
    {KEY_Y, 0, kModCtrl, kOnce, nullptr, flip_brush<mirrored_top_bottom>, "mirror the brush top to bottom"},
    {KEY_Z, 0, kModCtrl, kOnce, nullptr, flip_brush<turned_clockwise>, "turn the brush a quarter clockwise"},
    {KEY_Z, kModShift, kModCtrl, kOnce, nullptr, flip_brush<turned_anticlockwise>,
     "turn the brush a quarter anticlockwise"},
    // Tiled's keys where they differ, and a desktop editor's saving and quitting.
    {KEY_B, 0, 0, kOnce, nullptr, choose_brush,
     "stamp brush: paint with the current tile, or with the copied block after Ctrl+V", kTiled},
    {KEY_F, 0, 0, kOnce, nullptr, set_tool<ToolMode::Bucket>,
     "bucket fill: a click fills the cells joined to it that hold its tile", kTiled},
    {KEY_E, 0, 0, kOnce, nullptr, set_tool<ToolMode::Eraser>, "eraser: either button erases", kTiled},
    {KEY_T, 0, 0, kOnce, nullptr, choose_terrain, "terrain: the terrain picker, then the terrain tool", kTiled},
    {KEY_T, kModShift, 0, kOnce, nullptr, choose_tile, "tile picker: click a tile to paint with it", kTiled},
    {KEY_R, 0, 0, kOnce, nullptr, set_tool<ToolMode::Copy>, "rectangle select: drag over the cells", kTiled},
    {KEY_C, kModCtrl, 0, kOnce, nullptr, copy_selection, "copy the selected cells", kTiled},
    {KEY_V, kModCtrl, 0, kOnce, nullptr, paste_as_stamp,
     "paste: the copied cells become the stamp, click to lay them", kTiled},
    {KEY_P, 0, 0, kOnce, nullptr, set_tool<ToolMode::Fill>, "shape fill: a rectangle, click two corners", kTiled},
    {KEY_G, kModCtrl, 0, kOnce, nullptr, toggle_grid, "grid on / off", kTiled},
    {KEY_TAB, 0, 0, kOnce, nullptr, toggle_toolbar, "toolbar hidden / shown", kTiled},
    {KEY_TAB, kModShift, 0, kOnce, nullptr, toggle_guides, "guides on / off", kTiled},
    {KEY_S, kModCtrl, 0, kOnce, nullptr, save_to_its_file,
     "save to the map's file; with none yet, type a name", kTiled},
    {KEY_S, kModCtrl | kModShift, 0, kOnce, nullptr, save_through_prompt,
     "save as: type a file name, Enter; Escape cancels", kTiled},
    {KEY_L, kModCtrl, 0, kOnce, nullptr, load_through_prompt, "load: type a file name, Enter; Escape cancels", kTiled},
    {KEY_O, kModCtrl, kModShift, kOnce, nullptr, load_through_prompt, "load, as Ctrl+L", kTiled},
    {KEY_ESC, 0, 0, kOnce, nullptr, cancel_pending_action,
     "cancel a pending corner, a selection being dragged or an object being drawn", kTiled},
    {KEY_Q, kModCtrl, 0, kOnce, nullptr, ask_to_quit,
     "quit; with unsaved changes the first press asks, a second quits, keeping a recovery file", kTiled},
    {KEY_I, 0, 0, kOnce, nullptr, toggle_grid_values, "integer grids: their values' colours over the art on / off"},
    {KEY_MINUS, 0, 0, kOnce, nullptr, zoom_out, "zoom out: the map at half, then a quarter of its size"},
    {KEY_EQUALS, 0, 0, kOnce, nullptr, zoom_in, "zoom in, back to the map's own size"},
};
constexpr std::size_t kRows = std::size(kKeyCommands);

// ---- the rule that makes rows of one key exclude each other (see key_commands.h) ----

constexpr bool in_profile(const KeyCommand& k, unsigned profile) { return (k.profiles & profile) != 0; }

// A row is met when every modifier it needs is held and none it forbids is: Ctrl+Shift meets a row
// that needs Ctrl, while the stamp row, which forbids both Controls, is met only when neither is
// held.
constexpr bool met(const KeyCommand& k, unsigned modifiers) {
    return (modifiers & k.needs) == k.needs && (modifiers & k.forbids) == 0;
}

// other's needs are a strict superset of row's: Ctrl+Shift over Ctrl, or Shift over none.
constexpr bool needs_more(const KeyCommand& other, const KeyCommand& row) {
    return (other.needs & row.needs) == row.needs && other.needs != row.needs;
}

// Bit m of a row's mask: the row answers its key in modifier state m; none outside its profile.
struct Answers {
    // One bit per modifier state m, from 0 to kModifierStates - 1, for each row of the table.
    uint8_t mask[kRows] = {};
};

// A row answers state m when it is met there and no row of the same key and profile that needs
// strictly more is met too. E.g. classic KEY_Z: with Ctrl and Shift, the Ctrl+Z row yields to
// Ctrl+Shift+Z, which redoes; with Shift alone, plain Z, which forbids only Ctrl, yields to
// Shift+Z, the anticlockwise turn.
constexpr Answers answers_of_rows(unsigned profile) {
    Answers a;
    for (std::size_t i = 0; i < kRows; ++i) {
        // Rows of the other profile keep a zero mask, so they never run.
        if (!in_profile(kKeyCommands[i], profile)) continue;
        // m runs over every combination of the modifier bits, read as a number.
        for (unsigned m = 0; m < kModifierStates; ++m) {
            bool answers = met(kKeyCommands[i], m);
            for (const KeyCommand& other : kKeyCommands)
                if (other.key == kKeyCommands[i].key && in_profile(other, profile) &&
                    needs_more(other, kKeyCommands[i]) && met(other, m))
                    answers = false;
            if (answers) a.mask[i] = uint8_t(a.mask[i] | 1u << m);
        }
    }
    return a;
}
// Computed at compile time, so the asserts below check them during the build.
constexpr Answers kClassicAnswers = answers_of_rows(kClassicKeys), kTiledAnswers = answers_of_rows(kTiledKeys);

// Whatever their press or further condition, two rows of one key never answer the same state.
constexpr bool rows_of_a_key_exclude_each_other(const Answers& a) {
    // Only pairs of one key are compared; rows outside the profile have empty masks and never
    // clash.
    for (std::size_t i = 0; i < kRows; ++i)
        for (std::size_t j = i + 1; j < kRows; ++j)
            if (kKeyCommands[i].key == kKeyCommands[j].key && (a.mask[i] & a.mask[j]) != 0) return false;
    return true;
}
// E.g. a second classic row for Ctrl+S would fail here, since both rows would answer Ctrl.
static_assert(rows_of_a_key_exclude_each_other(kClassicAnswers) && rows_of_a_key_exclude_each_other(kTiledAnswers),
              "two rows of one key and profile answer the same modifiers");

constexpr bool every_row_answers_and_is_named(const Answers& a, unsigned profile) {
    for (std::size_t i = 0; i < kRows; ++i) {
        const KeyCommand& k = kKeyCommands[i];
        // profiles must be non-zero, with no bit outside kBothProfiles.
        if ((k.profiles & ~unsigned(kBothProfiles)) != 0 || k.profiles == 0) return false;
        // A row of the profile must answer some state and have a key name and help text for the
        // help's list.
        if (in_profile(k, profile) && (a.mask[i] == 0 || !key_name(k.key) || !k.help)) return false;
    }
    return true;
}
static_assert(every_row_answers_and_is_named(kClassicAnswers, kClassicKeys) &&
                  every_row_answers_and_is_named(kTiledAnswers, kTiledKeys),
              "a row in no profile, or one that never runs, or without a name or help");

const Answers& answers(KeyProfile p) { return p == KeyProfile::tiled ? kTiledAnswers : kClassicAnswers; }

bool runs(std::size_t i, const EditorState& s) {
    const KeyCommand& k = kKeyCommands[i];
    // Once rows need a press in this frame; held rows run on every frame the key is down.
    const bool key = k.acts == kOnce ? key_pressed(k.key) : held(k.key);
    // The mask is indexed by the modifiers held now, and the further condition, if there is one,
    // is asked last.
    return key && (answers(s.keys).mask[i] >> modifiers_held() & 1u) && (!k.also || k.also(s));
}

// ---- each profile's rows, for the help ----

constexpr std::size_t rows_in(unsigned profile) {
    std::size_t n = 0;
    for (const KeyCommand& k : kKeyCommands) n += in_profile(k, profile);
    return n;
}

// Pointers into kKeyCommands, with the count fixed at compile time to one profile's rows.
template <std::size_t N>
struct RowList {
    const KeyCommand* rows[N] = {};
};

template <unsigned profile>
constexpr RowList<rows_in(profile)> rows_of() {
    RowList<rows_in(profile)> list;
    std::size_t n = 0;
    for (const KeyCommand& k : kKeyCommands)
        if (in_profile(k, profile)) list.rows[n++] = &k;
    return list;
}
// Each profile's rows, gathered once at compile time.
constexpr RowList<rows_in(kClassicKeys)> kClassicRows = rows_of<kClassicKeys>();
constexpr RowList<rows_in(kTiledKeys)> kTiledRows = rows_of<kTiledKeys>();

}  // namespace

// The profile's rows as a pointer and a count; any profile but tiled gets the classic rows.
KeyTable key_commands(KeyProfile keys) {
    if (keys == KeyProfile::tiled) return {kTiledRows.rows, std::size(kTiledRows.rows)};
    return {kClassicRows.rows, std::size(kClassicRows.rows)};
}

// Only the modifiers a row needs are named, in the order Ctrl, right Control, Shift; forbidden
// ones are not shown, so the stamp row reads as its key alone.
std::string key_label(const KeyCommand& row) {
    std::string label;
    if (row.needs & kModCtrl) label += "Ctrl+";
    if (row.needs & kModRightControl) label += "right Control+";
    if (row.needs & kModShift) label += "Shift+";
    return label + key_name(row.key);
}

void run_key_commands(EditorState& s, Document& d) {
    // Every row is tested each frame, not just the first that runs, so several commands can run in
    // one frame in table order.
    for (std::size_t i = 0; i < kRows; ++i)
        if (runs(i, s)) kKeyCommands[i].run(s, d);  // a row outside the profile answers nothing
}
