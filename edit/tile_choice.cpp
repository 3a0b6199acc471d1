#include "edit/tile_choice.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "edit/editor_state.h"
#include "platform/platform.h"
#include "ui/tile_picker.h"

void choose_tile(EditorState& s, const Document& d) {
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
