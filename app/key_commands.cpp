#include "app/key_commands.h"

#include <cstdint>
#include <iterator>
#include <string>

#include "app/help_lines.h"
#include "app/key_names.h"
#include "edit/brush.h"
#include "edit/brush_flips.h"
#include "edit/editor_command.h"
#include "edit/editor_state.h"
#include "edit/file_commands.h"
#include "edit/layers_command.h"
#include "edit/map_edit.h"
#include "edit/object_commands.h"
#include "edit/properties_command.h"
#include "edit/terrain_tool.h"
#include "edit/tile_choice.h"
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
    return (held(KEY_LCONTROL) ? kModCtrl : 0u) | (held(KEY_LSHIFT) || held(KEY_RSHIFT) ? kModShift : 0u) |
           (held(KEY_RCONTROL) ? kModRightControl : 0u);
}

// ---- further conditions ----

bool object_selected(const EditorState& s) { return s.tool == ToolMode::Object && s.object_tool.selected != 0; }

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

void show_help(EditorState& s) { run_help_screen(help_lines(kHelpColumns, s.keys)); }

// The view, tool and current tile are not history; the layer count may have dropped.
template <bool (*step)(Document&)>
void step_history(EditorState& s, Document& d) {
    step(d);
    keep_layer_in_range(s, d.map);
}

constexpr Acts kHeld = Acts::while_held, kOnce = Acts::once_per_press;

// In this order every row that runs does, so a later row overrides an earlier one.
constexpr KeyCommand kKeyCommands[] = {
    {KEY_RIGHT, 0, 0, kHeld, nullptr, scroll<kScrollRight>, "scroll one tile right"},
    {KEY_LEFT, 0, 0, kHeld, nullptr, scroll<kScrollLeft>, "scroll one tile left"},
    {KEY_DOWN, 0, 0, kHeld, nullptr, scroll<kScrollDown>, "scroll one tile down"},
    {KEY_UP, 0, 0, kHeld, nullptr, scroll<kScrollUp>, "scroll one tile up"},
    {KEY_T, 0, 0, kHeld, nullptr, choose_tile, "tile picker: click a tile to paint with it"},
    {KEY_P, 0, 0, kHeld, nullptr, resize_through_dialog,
     "map properties: width, height, layers; the cells keep their places in memory"},
    {KEY_E, 0, 0, kHeld, nullptr, set_tool<ToolMode::EyeDrop>, "eye dropper: click a cell to take its tile"},
    {KEY_F, 0, 0, kHeld, nullptr, set_tool<ToolMode::Fill>, "rectangle fill: click two corners"},
    {KEY_G, 0, 0, kOnce, nullptr, choose_terrain, "terrain picker: click a terrain to paint it with"},
    {KEY_C, 0, 0, kHeld, nullptr, clear, "clear the whole map"},
    {KEY_1, 0, 0, kHeld, nullptr, set_grid<true>, "grid on"},
    {KEY_2, 0, 0, kHeld, nullptr, set_grid<false>, "grid off"},
    {KEY_C, kModCtrl, 0, kHeld, nullptr, set_tool<ToolMode::Copy>, "copy tool: click the top-left, then the bottom-right corner"},
    {KEY_V, kModCtrl, 0, kHeld, nullptr, set_tool<ToolMode::Paste>, "paste tool: click where the block's top-left goes"},
    {KEY_S, kModCtrl, 0, kHeld, nullptr, save_through_prompt, "save: type a file name, Enter"},
    // Before Ctrl+L: the load prompt may return with Ctrl up and L still down.
    {KEY_L, 0, 0, kOnce, nullptr, edit_layers,
     "layers: choose the current one; add, remove, rename, move, hide or show one"},
    {KEY_L, kModCtrl, 0, kHeld, nullptr, load_through_prompt, "load: type a file name, Enter"},
    {KEY_H, 0, 0, kHeld, nullptr, hide_toolbar, "hide the toolbar"},
    {KEY_S, 0, 0, kHeld, nullptr, show_toolbar, "show the toolbar"},
    {KEY_M, 0, 0, kHeld, nullptr, overview, "overview of the whole map: hold a button to move the view, Enter returns"},
    {KEY_B, 0, 0, kOnce, nullptr, set_tool<ToolMode::Bucket>, "bucket fill: a click fills the cells joined to it that hold its tile"},
    {KEY_OPENBRACE, 0, 0, kOnce, nullptr, shrink_brush, "brush one cell smaller"},
    {KEY_CLOSEBRACE, 0, 0, kOnce, nullptr, grow_brush, "brush one cell larger"},
    {KEY_V, 0, kModCtrl | kModRightControl, kOnce, nullptr, set_tool<ToolMode::Stamp>,
     "stamp brush, without either Control key: drag to lay the copied block"},
    {KEY_P, kModShift, 0, kOnce, nullptr, resize_keeping_cells_through_dialog,
     "map properties, resizing with every cell kept at its place"},
    {KEY_TAB, 0, 0, kOnce, nullptr, toggle_guides, "guides on / off"},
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
};
constexpr std::size_t kRows = std::size(kKeyCommands);

// ---- the rule that makes rows of one key exclude each other (see key_commands.h) ----

constexpr bool met(const KeyCommand& k, unsigned modifiers) {
    return (modifiers & k.needs) == k.needs && (modifiers & k.forbids) == 0;
}

constexpr bool needs_more(const KeyCommand& other, const KeyCommand& row) {
    return (other.needs & row.needs) == row.needs && other.needs != row.needs;
}

// Bit m of a row's mask: the row answers its key in modifier state m.
struct Answers {
    uint8_t mask[kRows] = {};
};

constexpr Answers answers_of_rows() {
    Answers a;
    for (std::size_t i = 0; i < kRows; ++i)
        for (unsigned m = 0; m < kModifierStates; ++m) {
            bool answers = met(kKeyCommands[i], m);
            for (const KeyCommand& other : kKeyCommands)
                if (other.key == kKeyCommands[i].key && needs_more(other, kKeyCommands[i]) && met(other, m))
                    answers = false;
            if (answers) a.mask[i] = uint8_t(a.mask[i] | 1u << m);
        }
    return a;
}
constexpr Answers kAnswers = answers_of_rows();

// Whatever their press or further condition, two rows of one key never answer the same state.
constexpr bool rows_of_a_key_exclude_each_other() {
    for (std::size_t i = 0; i < kRows; ++i)
        for (std::size_t j = i + 1; j < kRows; ++j)
            if (kKeyCommands[i].key == kKeyCommands[j].key && (kAnswers.mask[i] & kAnswers.mask[j]) != 0)
                return false;
    return true;
}
static_assert(rows_of_a_key_exclude_each_other(), "two rows of one key answer the same modifiers");

constexpr bool every_row_answers_and_is_named() {
    for (std::size_t i = 0; i < kRows; ++i)
        if (kAnswers.mask[i] == 0 || !key_name(kKeyCommands[i].key) || !kKeyCommands[i].help) return false;
    return true;
}
static_assert(every_row_answers_and_is_named(), "a row that never runs, or without a name or help");

bool runs(std::size_t i, const EditorState& s) {
    const KeyCommand& k = kKeyCommands[i];
    const bool key = k.acts == kOnce ? key_pressed(k.key) : held(k.key);
    return key && (kAnswers.mask[i] >> modifiers_held() & 1u) && (!k.also || k.also(s));
}

}  // namespace

KeyTable key_commands() { return {kKeyCommands, kRows}; }

std::string key_label(const KeyCommand& row) {
    std::string label;
    if (row.needs & kModCtrl) label += "Ctrl+";
    if (row.needs & kModRightControl) label += "right Control+";
    if (row.needs & kModShift) label += "Shift+";
    return label + key_name(row.key);
}

void run_key_commands(EditorState& s, Document& d) {
    for (std::size_t i = 0; i < kRows; ++i)
        if (runs(i, s)) kKeyCommands[i].run(s, d);
}
