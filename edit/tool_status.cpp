/*
 * Builds the title's text about the tools as comma-joined parts, each added only when it is
 * non-empty. With guides on, it begins with the cell under the pointer (its value when a grid is
 * current, else its tile on the current layer) and always names the tool. Without guides, only
 * key-only tools are named. The current grid's value or random set, and any brush larger than one
 * cell, come last.
 */
#include "edit/tool_status.h"

#include <iterator>
#include <optional>

#include "edit/editor_state.h"
#include "edit/grid_tools.h"
#include "platform/platform.h"

namespace {

// Indexed by ToolMode's value, so the order must follow the enum's.
constexpr const char* kToolNames[] = {"Draw", "Eye Drop", "Copy", "Paste", "Fill", "Solid", "Door", "Bucket", "Stamp",
                                       "Terrain", "Object", "Eraser"};
constexpr ToolMode kFirstKeyTool = ToolMode::Bucket;  // from here on the tools have no button to show them

void add(std::string& text, const std::string& part) {
    if (part.empty()) return;
    if (!text.empty()) text += ", ";
    text += part;
}

// "cell (x, y) tile N" for the cell under the pointer on the current layer; empty outside.
std::string pointer_cell(const EditorState& s, const TileMap& map) {
    const int mx = platform::mouse_x(), my = platform::mouse_y();
    // Pointer outside the view: no cell part.
    if (mx < 0 || my < 0 || mx > s.view_w || my > s.view_h) return {};
    const int cx = map.to_cell(s.sx, mx * s.zoom), cy = map.to_cell(s.sy, my * s.zoom);
    if (const std::optional<size_t> grid = current_grid_place(s, map)) {
        // A grid's cell is checked against the map's size, and a tile layer's through contains on
        // the current layer; values are read row by row, x + y * width.
        if (cx < 0 || cy < 0 || cx >= map.width || cy >= map.height) return {};
        return "cell (" + std::to_string(cx) + ", " + std::to_string(cy) + ") value " +
               std::to_string(map.stack[*grid].values[size_t(cx) + size_t(cy) * size_t(map.width)]);
    }
    if (!map.contains(s.current_layer, cx, cy)) return {};
    return "cell (" + std::to_string(cx) + ", " + std::to_string(cy) + ") tile " +
           std::to_string(map.cell(s.current_layer, cx, cy).index);
}

}  // namespace

std::string tool_status(const EditorState& s, const TileMap& map) {
    std::string text;
    if (s.guides) add(text, pointer_cell(s, map));
    // Tools before Bucket are named only while guides are on.
    const bool named = s.guides || s.tool >= kFirstKeyTool;
    const size_t tool = size_t(s.tool);
    // The range check keeps a mode beyond the table from indexing past it.
    if (named && int(s.tool) >= 0 && tool < std::size(kToolNames)) add(text, kToolNames[tool]);
    if (current_grid_place(s, map))  // what the painting tools lay there
        add(text, s.values.random_active() ? "random of " + std::to_string(s.values.random.size()) + " values"
                                           : "value " + std::to_string(s.values.value));
    if (s.brush_size != 1) add(text, "brush " + std::to_string(s.brush_size) + "x" + std::to_string(s.brush_size));
    return text;
}
