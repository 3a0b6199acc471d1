/*
 * Draws the map's layer stack as a scrollable list, top of the stack first, beside a column of
 * action buttons, and loops a frame at a time. A click on a row chooses a layer or toggles its
 * visibility. The buttons and the G and A keys call the handed commands through run, and Enter or
 * L closes the screen. After every command the current place is clamped and the scrolled window
 * recomputed from the map as it now stands, since a command may have grown or shrunk the stack.
 */
#include "ui/layers_screen.h"

#include <algorithm>

#include "base/one_line.h"
#include "map/map_objects.h"
#include "platform/display.h"
#include "platform/platform.h"
#include "platform/stop_signal.h"
#include "ui/button.h"
#include "ui/long_text_prompt.h"
#include "ui/mouse_clicks.h"

namespace {

constexpr long kFramePause = 1000000;
constexpr int kCharW = 8;
constexpr int kListX = 4, kListRight = 214, kListTop = 14, kRowH = 11, kRows = 18;
constexpr int kBoxX = kListX + 2;                  // the visibility box
constexpr int kKindX = kBoxX + 12, kNameX = kKindX + 12;
// (214 - 30) / 8 gives 23 characters between kNameX and kListRight.
constexpr size_t kNameChars = size_t(kListRight - kNameX) / kCharW;
constexpr int kButtonX = 220, kButtonW = 95, kButtonH = 16, kButtonStep = 20;
// The message line sits 10 pixels below the last of the 18 rows, at y 222.
constexpr int kMessageY = kListTop + kRows * kRowH + 10;

// The order of Action matches kLabels and the button column, and kActions counts them. Grid and
// auto come last, so a plain map shows only the first eight.
enum Action { kAddTiles, kAddObjects, kRemove, kRename, kUp, kDown, kShow, kClose, kAddGrid, kAddAuto, kActions };
constexpr const char* kLabels[kActions] = {"Add tiles", "Add objects", "Remove", "Rename",   "Up",
                                           "Down",      "Hide",        "Close",  "Add grid", "Add auto"};
constexpr int kPlainActions = kAddGrid;  // the buttons every map shows

bool holds_rule_layers(const TileMap& map) {
    for (const Layer& l : map.stack)
        if (l.kind == LayerKind::IntGrid || l.kind == LayerKind::Auto) return true;
    return false;
}

int shown_actions(const TileMap& map) { return holds_rule_layers(map) ? kActions : kPlainActions; }

const char* kind_letter(LayerKind kind) {
    switch (kind) {
    case LayerKind::Tiles: return "T";
    case LayerKind::Objects: return "O";
    case LayerKind::IntGrid: return "G";
    case LayerKind::Auto: return "A";
    }
    return "?";
}

// The first stack place a list of kRows shows, top down, keeping `current` in view.
size_t first_shown(size_t count, size_t current, size_t first) {
    // For example, with 5 layers, current place 4 (the top of the stack) is row 0.
    const size_t row = count - 1 - current;  // rows count from the top of the stack
    if (row < first) return row;
    if (row >= first + kRows) return row - kRows + 1;
    // A row above the window scrolls it up to that row, and a row below scrolls it so the row is
    // last. For example, 30 layers, first 0 and current 5 give row 24, so rows 7 to 24 show.
    // Otherwise first is kept but capped so that the list ends on its last row.
    return std::min(first, count > kRows ? count - kRows : 0);
}

void draw(const TileMap& map, size_t current, size_t first, Button (&buttons)[kActions],
          const std::string& message, bool tiled) {
    clear_to_color(buffer, kBackground);
    textout_centre_ex(buffer, font, "Layers", 160, 3, kInk, -1);
    const size_t count = map.stack.size();
    for (size_t row = first; row < count && row < first + kRows; ++row) {
        // Rows count down from the top of the stack, so row 0 draws the last place.
        const size_t place = count - 1 - row;
        const Layer& layer = map.stack[place];
        const int y = kListTop + int(row - first) * kRowH;
        // The tiled profile's chosen row is ink with its text in the background's colour.
        const bool inverse = tiled && place == current;
        const int ink = inverse ? kBackground : kInk;
        // Classic marks the current row with the background colour among rows in the panel colour.
        const int fill = inverse ? kInk : place == current ? kBackground : kPanelColour;
        rectfill(buffer, kListX, y, kListRight, y + kRowH - 1, fill);
        rect(buffer, kBoxX, y + 2, kBoxX + 7, y + 9, ink);
        if (layer.visible) rectfill(buffer, kBoxX + 2, y + 4, kBoxX + 5, y + 7, ink);
        textout_ex(buffer, font, kind_letter(layer.kind), kKindX, y + 2, ink, -1);
        std::string name = one_line(layer_caption(map, place));
        // A name longer than 23 characters keeps 22 of them and a ~ that shows the cut.
        if (name.size() > kNameChars) name = name.substr(0, kNameChars - 1) + "~";
        textout_ex(buffer, font, name.c_str(), kNameX, y + 2, ink, -1);
    }
    // The label is set just before drawing, so it follows a toggle or a change of current layer
    // made this frame.
    buttons[kShow].set_label(map.stack[current].visible ? "Hide" : "Show");
    // Only the first eight buttons show until the map holds a grid or an auto-layer. The loop
    // tests clicks over the same count.
    for (int i = 0; i < shown_actions(map); ++i) {
        if (tiled)
            buttons[i].draw_fitted(buffer);
        else
            buttons[i].draw(buffer);
    }
    // 39 characters of 8 pixels, starting at x 4, end at 316.
    textout_ex(buffer, font, one_line(message).substr(0, 39).c_str(), kListX, kMessageY, kInk, -1);
}

// The stack place of the row clicked, or count when the click was elsewhere in the list.
size_t clicked_row(size_t count, size_t first, bool& on_box) {
    // Only rows in the visible window are tested. on_box is set only when a row is hit and the
    // click falls left of the kind letter, from x 4 to 16.
    for (size_t row = first; row < count && row < first + kRows; ++row) {
        const int y = kListTop + int(row - first) * kRowH;
        if (!mouse_clicked_in(y, y + kRowH - 1, kListX, kListRight)) continue;
        on_box = mouse_clicked_in(y, y + kRowH - 1, kListX, kKindX - 2);
        // Turns the row back into a stack place, the inverse of the mapping in draw.
        return count - 1 - row;
    }
    return count;
}

// Runs one action through its handed command. current moves with the layer concerned only when the
// command reports success with an empty string.
std::string run(const LayerCommands& c, Action a, const TileMap& map, size_t& current, KeyProfile keys) {
    switch (a) {
    case kAddTiles:
    case kAddObjects: {
        // The new layer goes just above current, and current follows it. For example, current 2
        // adds at place 3, and current becomes 3.
        const std::string why = c.add(current + 1, a == kAddTiles ? LayerKind::Tiles : LayerKind::Objects);
        if (why.empty()) ++current;
        return why;
    }
    case kRemove: {
        const std::string why = c.remove(current);
        // After a removal, current steps down to the layer below. Place 0 stays at 0.
        if (why.empty() && current > 0) --current;
        return why;
    }
    case kRename: {
        std::string name = map.stack[current].name;
        // Cancelling the prompt returns an empty message and renames nothing.
        if (!long_text_prompt("Layer name", name, kMaxNameBytes, keys)) return "";
        return c.rename(current, name);
    }
    case kUp:
    case kDown: {
        // Up is +1 because places grow toward the top of the stack. Moving place 3 up leaves it at
        // place 4, and current follows it.
        const int by = a == kUp ? 1 : -1;
        const std::string why = c.move(current, by);
        if (why.empty()) current = size_t(int64_t(current) + by);
        return why;
    }
    case kShow: return c.show(current, !map.stack[current].visible);
    case kAddGrid:
    case kAddAuto: {
        const auto& add = a == kAddGrid ? c.add_grid : c.add_auto;
        if (!add) return "";  // a caller that offers no such layers
        const size_t before = map.stack.size();
        const std::string why = add(current + 1);
        // These commands may be cancelled and still return an empty string, so success is judged
        // by whether the stack grew, not by the message.
        if (map.stack.size() > before) ++current;
        return why;
    }
    default: return "";
    }
}

}  // namespace

// An unnamed tile layer takes the number the map's tile_layer_number gives for its place, not the
// place itself.
std::string layer_caption(const TileMap& map, size_t place) {
    const Layer& layer = map.stack[place];
    if (!layer.name.empty()) return layer.name;
    if (layer.kind == LayerKind::Tiles) return "layer " + std::to_string(map.tile_layer_number(place));
    if (layer.kind == LayerKind::IntGrid) return "grid";
    if (layer.kind == LayerKind::Auto) return "auto-layer";
    return "objects";
}

size_t run_layers_screen(const TileMap& map, size_t current, const LayerCommands& commands, KeyProfile keys) {
    // Keys pressed in the editor wait in the queue; the rename prompt would type them.
    platform::drop_queued_keys();
    Button buttons[kActions];
    for (int i = 0; i < kActions; ++i)
        buttons[i].init(kButtonX, kListTop + i * kButtonStep, kButtonW, kButtonH, kLabels[i]);
    std::string message;
    size_t first = 0;
    // Keys already down as the screen opens count as held, so the Enter or L still down from the
    // editor does not close it at once.
    bool enter_was_held = platform::key_held(KEY_ENTER), l_was_held = platform::key_held(KEY_L);
    bool g_was_held = platform::key_held(KEY_G), a_was_held = platform::key_held(KEY_A);
    while (!stop_requested()) {
        // current is also clamped at the start of the loop, as the caller's place may lie past the
        // top of the stack.
        current = std::min(current, map.stack.size() - 1);
        first = first_shown(map.stack.size(), current, first);
        poll_mouse_clicks();
        bool on_box = false;
        const size_t row = clicked_row(map.stack.size(), first, on_box);
        bool close = false, ran = false;
        if (row < map.stack.size()) {
            message.clear();
            // A click on the visibility box toggles that layer without choosing it. Anywhere else
            // on the row it chooses the layer. Either way, the old message is cleared.
            if (on_box) message = commands.show(row, !map.stack[row].visible);
            else current = row;
        }
        const int shown = shown_actions(map);
        for (int i = 0; i < shown; ++i) {
            if (!buttons[i].clicked()) continue;
            // Close is only noted here, so this frame is still drawn with its changes before the
            // loop ends.
            if (i == kClose) close = true;
            else message = run(commands, Action(i), map, current, keys), ran = true;
        }
        const bool g = platform::key_held(KEY_G), a = platform::key_held(KEY_A);
        // When G and A go down in the same frame, only the grid is added, and A's press is spent
        // because its latch is updated below.
        if (g && !g_was_held) message = run(commands, kAddGrid, map, current, keys), ran = true;
        else if (a && !a_was_held) message = run(commands, kAddAuto, map, current, keys), ran = true;
        g_was_held = g, a_was_held = a;
        // All four latches are set, so a key still down after a prompt counts again only after it
        // is released.
        if (ran) enter_was_held = l_was_held = g_was_held = a_was_held = true;  // the Enter that ended a prompt is no press
        const bool enter = platform::key_held(KEY_ENTER), l = platform::key_held(KEY_L);
        close = close || (enter && !enter_was_held) || (l && !l_was_held);
        enter_was_held = enter, l_was_held = l;
        // Clamped again, since a removal may have left current past the new top.
        current = std::min(current, map.stack.size() - 1);
        first = first_shown(map.stack.size(), current, first);
        draw(map, current, first, buttons, message, keys == KeyProfile::tiled);
        present_frame();
        // The click is cleared after drawing, so one release acts in one frame only.
        end_frame_clicks();
        if (close) break;
        platform::pause(kFramePause);
    }
    // Whether the loop ends on Close or on a stop request, it returns the place as clamped in the
    // last frame.
    return current;
}
