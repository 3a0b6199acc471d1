#include "edit/tile_choice.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/one_line.h"
#include "edit/editor_state.h"
#include "edit/grid_tools.h"
#include "platform/display.h"
#include "platform/platform.h"
#include "render/value_colour.h"
#include "ui/tile_picker.h"
#include "ui/value_picker.h"

namespace {

// The picker of the values of the grid at `place`, as the rule layer it names lists them.
void choose_value(EditorState& s, const Document& d, size_t place) {
    const Layer& grid = d.map.stack[place];
    const RuleLayer* rules = find_rule_layer(d.rules, grid.rules);
    if (!rules) return note_file_result(s.title, "no rule layer " + one_line(grid.rules) + " in the datafile");
    if (rules->values.empty()) return note_file_result(s.title, "the rule layer " + one_line(grid.rules) + " has no values");
    std::vector<uint16_t> set;
    const std::optional<uint16_t> value = pick_value(*rules, editor_palette(), s.values.value, set);
    s.wheel_z = platform::mouse_z();
    if (!value) return;
    s.values.value = *value;
    s.values.random = set.size() >= 2 ? set : std::vector<uint16_t>();
    if (s.tool == ToolMode::Stamp || s.tool == ToolMode::EyeDrop) s.tool = ToolMode::Draw;
}

}  // namespace

void choose_tile(EditorState& s, const Document& d) {
    if (const std::optional<size_t> grid = current_grid_place(s, d.map)) return choose_value(s, d, *grid);
    std::vector<int32_t> set;
    if (s.keys == KeyProfile::tiled) {
        const std::optional<int32_t> tile = pick_tile_at_full_size(d.map, s.current_tile, set);
        s.wheel_z = platform::mouse_z();  // the picker's turns of the wheel were its own
        if (!tile) return;  // Escape: the brush as it was
        s.current_tile = *tile;
    } else {
        s.current_tile = pick_tile(d.map, &set);
    }
    s.brush_flips = 0;  // as Tiled's tile chosen from a tileset
    s.random.tiles.clear();
    s.block_brush = false;  // the tiled profile's brush is a single tile again
    if (s.keys == KeyProfile::tiled && s.tool == ToolMode::Stamp) s.tool = ToolMode::Draw;
    if (set.size() >= 2)
        for (int32_t t : set) s.random.tiles.push_back(int16_t(t));
}
