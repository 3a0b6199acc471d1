/*
 * Drives the toolbar from one table, kRows, which has one row per button in the order of the
 * button constants. layout_toolbar places and labels each button from its row. handle_toolbar runs
 * each clicked row's command, then lets the side minimap scroll the view. set_tool_colours shades
 * the button of the chosen tool. draw_toolbar fills the panels, draws each button with whatever
 * its row puts beside it, then draws the minimap and the view's frame on it. toolbar_help turns
 * the same rows into the help's entries, using the tiled profile's wording where a row has one.
 */
#include "edit/toolbar.h"

#include <iterator>
#include <vector>

#include "edit/editor_command.h"
#include "edit/editor_state.h"
#include "edit/file_commands.h"
#include "edit/map_edit.h"
#include "edit/properties_command.h"
#include "edit/tile_choice.h"
#include "edit/tools.h"
#include "map/scroll.h"
#include "map/tile_sheet.h"
#include "platform/display.h"
#include "render/flipped_tile.h"
#include "render/minimap.h"
#include "ui/minimaps.h"
#include "ui/tile_picker.h"

namespace {

constexpr int kPreviewGap = 6;       // between the Tile button and the current tile
constexpr int kLayerNumberX = 300;   // the current layer, right of the Layer button
constexpr ToolMode kUnlit = ToolMode::Draw;    // Draw has no button: a row no tool lights
constexpr int kRandomMark = 3;       // side of the mark on the current tile of a random brush

// Screen pixels: top-left corner, width and height.
struct ButtonPlace {
    int x, y, w, h;
};

// One button: where it is and what it says, what a click does, which tool lights it, what is
// drawn beside it, and how the help names it and what it says it does. Clicks are handled,
// and buttons drawn, in the table's order.
struct ToolbarRow {
    ToolbarButton button;
    ButtonPlace place;
    const char* label;
    // The rows pass functions of the state alone and functions of the state and the document, so
    // the command type accepts both shapes.
    EditorCommand on_click;
    // kUnlit marks a button that never lights; set_tool_colours leaves its colour alone.
    ToolMode lit_by;
    void (*beside)(BITMAP* target, const EditorState&, const TileMap&, const Button&);  // nullptr: nothing
    const char* caption;  // the help's name for the button; nullptr: its label
    const char* help;     // what it does
    const char* tiled_help = nullptr;  // what it does in the tiled profile, where that differs
};

// One function per tool, so each row can name its command with nothing captured.
template <ToolMode tool>
void choose(EditorState& s) { select_tool(s, tool); }

// Passes the direction, the map's tile size and the zoom to scroll_step, which moves the view's
// scroll in place.
template <int direction>
void scroll(EditorState& s, const Document& d) {
    scroll_step(d.map, &s.sx, &s.sy, direction, d.map.tile_size, s.zoom);
}

void toggle_draw_layers(EditorState& s) {
    s.draw_all_layers = !s.draw_all_layers;
    // The label follows the mode, so the button shows what drawing and pasting now cover.
    s.toolbar[kDrawLayersButton].set_label(s.draw_all_layers ? "All" : "Current");
}

void next_layer(EditorState& s, const Document& d) {
    s.current_grid = -1;  // the button steps through the tile layers
    s.current_layer += 1;
    // Wraps past the last layer: with 3 layers, a click on layer 2 goes to 0.
    if (s.current_layer > d.map.layers - 1) s.current_layer = 0;
}

void draw_current_tile(BITMAP* target, const EditorState& s, const TileMap& map, const Button& b) {
    // Unflipped, masked_blit clips a tile that lies partly or wholly off the sheet.
    const int ts = map.tile_size;
    // A negative tile draws nothing, and a flipped preview is drawn only for a tile that lies
    // wholly on the sheet.
    if (s.current_tile < 0 || (s.brush_flips != 0 && !tile_on_sheet(s.current_tile, ts))) return;
    draw_flipped_tile(target, tile_sheet(), s.current_tile, ts, s.brush_flips, b.x + b.w + kPreviewGap, b.y);
    // A random set is marked on the preview: the tiled profile uses its own mark, and the other
    // profile fills a small square.
    if (s.random.active() && s.keys == KeyProfile::tiled) {
        draw_random_set_mark(target, b.x + b.w + kPreviewGap, b.y, ts);
    } else if (s.random.active()) {
        // The square is kRandomMark pixels a side, flush with the preview's right edge; at tile
        // size 16 it covers x offsets 13..15 from the preview's left.
        const int x = b.x + b.w + kPreviewGap + ts - kRandomMark, y = b.y;
        rectfill(target, x, y, x + kRandomMark - 1, y + kRandomMark - 1, kInk);
    }
}

void draw_layer_number(BITMAP* target, const EditorState& s, const TileMap&, const Button& b) {
    // The number is printed at a fixed x to the right of the Layer button, seven pixels below its
    // top.
    textprintf_ex(target, font, kLayerNumberX, b.y + 7, kInk, -1, "%d", s.current_layer);
}

// Each place is in screen pixels. The table's order is the order of clicks and of drawing, and it
// must follow the button constants, as the asserts below check.
constexpr ToolbarRow kRows[] = {
    {kTileButton, {247, 78, 37, 17}, "Tile", choose_tile, kUnlit, draw_current_tile,
     nullptr, "tile picker; the current tile is shown beside it, flipped as the brush lays it"},
    {kMapPropertiesButton, {247, 98, 53, 17}, "M Prop", resize_through_dialog, kUnlit, nullptr,
     nullptr, "map properties, as P",
     "map properties; the cells keep their places in memory (Shift+P keeps each at its x, y)"},
    {kDrawLayersButton, {247, 140, 70, 17}, "All", toggle_draw_layers, kUnlit, nullptr,
     "All / Current", "draw and paste all layers, or only the current one"},
    {kScrollUpButton, {280, 210, 10, 10}, "", scroll<kScrollUp>, kUnlit, nullptr,
     "up arrow", "scroll one tile up"},
    {kScrollDownButton, {280, 225, 10, 10}, "", scroll<kScrollDown>, kUnlit, nullptr,
     "down arrow", "scroll one tile down"},
    {kScrollLeftButton, {267, 217, 10, 10}, "", scroll<kScrollLeft>, kUnlit, nullptr,
     "left arrow", "scroll one tile left"},
    {kScrollRightButton, {293, 217, 10, 10}, "", scroll<kScrollRight>, kUnlit, nullptr,
     "right arrow", "scroll one tile right"},
    {kLayerButton, {247, 118, 48, 17}, "Layer", next_layer, kUnlit, draw_layer_number,
     nullptr, "next layer (wraps to 0); its number is shown beside it"},
    {kEyeDropButton, {50, 195, 68, 17}, "Eye Drop", choose<ToolMode::EyeDrop>, ToolMode::EyeDrop, nullptr,
     nullptr, "eye dropper tool, as E", "eye dropper tool: click a cell to take its tile"},
    {kCopyButton, {2, 195, 40, 17}, "Copy", choose<ToolMode::Copy>, ToolMode::Copy, nullptr,
     nullptr, "copy tool, as Ctrl+C", "rectangle select tool, as R"},
    {kPasteButton, {2, 220, 40, 17}, "Paste", choose<ToolMode::Paste>, ToolMode::Paste, nullptr,
     nullptr, "paste tool, as Ctrl+V", "paste tool: click where the selection's top-left goes"},
    {kFillButton, {50, 220, 40, 17}, "FILL", choose<ToolMode::Fill>, ToolMode::Fill, nullptr,
     nullptr, "rectangle fill tool, as F", "rectangle fill tool, as P"},
    {kSolidButton, {100, 220, 10, 17}, "S", choose<ToolMode::Solid>, ToolMode::Solid, nullptr,
     nullptr, "solid tool: left marks cells solid on every layer, right unmarks"},
    {kDoorButton, {120, 195, 50, 17}, "Door", choose<ToolMode::Door>, ToolMode::Door, nullptr,
     nullptr, "the Door tool, which does nothing on the map",
     "door tool: left marks cells as doors on every layer, right unmarks"},
    {kLoadButton, {247, 160, 50, 19}, "Load", load_through_prompt, kUnlit, nullptr,
     nullptr, "file name prompt, then load"},
    {kSaveButton, {247, 183, 50, 19}, "Save", save_through_prompt, kUnlit, nullptr,
     nullptr, "file name prompt, then save"},
};
// Adding a button needs a row here as well.
static_assert(std::size(kRows) == kToolbarButtons, "one row per button");

// Checks at compile time that each row's button equals its index in the table.
constexpr bool rows_in_button_order() {
    for (int i = 0; i < kToolbarButtons; ++i)
        if (kRows[i].button != i) return false;
    return true;
}
static_assert(rows_in_button_order(), "a row's button is its place in the table");

}  // namespace

// caption falls back to the label and tiled_help to help, so a row sets only what differs.
std::vector<ButtonHelp> toolbar_help(KeyProfile keys) {
    std::vector<ButtonHelp> out;
    for (const ToolbarRow& r : kRows)
        out.push_back({r.caption ? r.caption : r.label,
                       keys == KeyProfile::tiled && r.tiled_help ? r.tiled_help : r.help});
    return out;
}

void layout_toolbar(Toolbar& bar) {
    for (const ToolbarRow& r : kRows) bar[r.button].init(r.place.x, r.place.y, r.place.w, r.place.h, r.label);
}

void handle_toolbar(EditorState& s, Document& d) {
    for (const ToolbarRow& r : kRows)
        if (s.toolbar[r.button].clicked()) r.on_click(s, d);
    // Runs on every frame after the buttons, whether or not any was clicked.
    scroll_from_mouse(side_minimap, d.map, &s.sx, &s.sy, s.zoom);
}

void set_tool_colours(EditorState& s) {
    for (const ToolbarRow& r : kRows)
        if (r.lit_by != kUnlit) s.toolbar[r.button].colour = s.tool == r.lit_by ? kBackground : kPanelColour;
}

void draw_toolbar(BITMAP* target, const EditorState& s, const TileMap& map) {
    const int ts = map.tile_size;
    // The panels grow with the tile size: at size 16 the bottom one starts at y 193 and the right
    // one at x 241.
    rectfill(target, 0, 241 - 3 * ts, kScreenW, kScreenH, kPanelColour);
    rectfill(target, 321 - 5 * ts, 0, kScreenW, kScreenH, kPanelColour);
    for (const ToolbarRow& r : kRows) {
        const Button& b = s.toolbar[r.button];
        b.draw(target);
        // Drawn after its button, so it lies over anything the button drew.
        if (r.beside) r.beside(target, s, map, b);
    }
    // Shows every layer or only the current one, as the All / Current button chooses.
    draw_minimap(side_minimap, target, map, tile_sheet(), s.draw_all_layers, s.current_layer);
    draw_viewport(side_minimap, target, map, float(s.sx), float(s.sy), s.zoom);
}
