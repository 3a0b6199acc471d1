/*
 * Switches tools and turns each frame's mouse state over the view into map edits.
 * handle_view_mouse first ends any stroke once both buttons are up. It then hands the frame to the
 * object tool, the tiled profile's drag selection or a grid's handler, each of which returns at
 * once. Otherwise the brush, the stamp and the terrain tool see the held button, and click_in_view
 * acts on a click for the eye dropper, copy, paste, fill and bucket. The stamp's block and the
 * clipboard's and fill's corners stay in EditorState between frames, so choosing Copy or Fill
 * again drops a corner already set.
 */
#include "edit/tools.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

#include "edit/brush.h"
#include "edit/brush_flips.h"
#include "edit/bucket_fill.h"
#include "edit/editor_state.h"
#include "edit/grid_tools.h"
#include "edit/map_edit.h"
#include "edit/object_tool.h"
#include "edit/selection.h"
#include "edit/stamp.h"
#include "edit/terrain_tool.h"
#include "platform/platform.h"
#include "ui/mouse_clicks.h"

void select_tool(EditorState& state, ToolMode t) {
    // Choosing the tool already chosen goes back to Draw, so a tool's button toggles it.
    if (state.tool == t) {
        state.tool = ToolMode::Draw;
        return;
    }
    state.tool = t;
    // A fresh Copy or Fill starts again from its first corner.
    if (t == ToolMode::Copy) state.clipboard.corner_toggle = 0;
    if (t == ToolMode::Fill) state.fill_region.pending = 0;
}

namespace {

void click_in_view(EditorState& s, Document& d, int cx, int cy) {
    switch (s.tool) {
        case ToolMode::EyeDrop:
            // Outside the current layer's cells the eye dropper picks nothing and stays chosen.
            if (!d.map.contains(s.current_layer, cx, cy)) return;
            // std::as_const makes both reads use the const overload of cell.
            s.current_tile = std::as_const(d.map).cell(s.current_layer, cx, cy).index;
            s.brush_flips = std::as_const(d.map).cell(s.current_layer, cx, cy).flips;
            // Taking a tile also ends the random set and the block brush and returns to Draw, so
            // the next press lays exactly the picked tile with its flips.
            s.random.tiles.clear();  // a single tile again
            s.block_brush = false;
            s.tool = ToolMode::Draw;
            break;
        case ToolMode::Copy:
            // Paste reads from this layer even after the current layer changes.
            s.paste_from_layer = s.current_layer;
            s.clipboard.click(s.clipboard.corner_toggle, cx, cy);
            break;
        case ToolMode::Paste:
            if (s.brush_flips == 0)
                paste_rect(d, s.clipboard.rect(), cx, cy, s.draw_all_layers, s.paste_from_layer,
                           s.current_layer);
            else  // a block turned must be read whole before it is laid
                lay_block(d, flipped_block(read_block(d.map, s.clipboard.rect(), s.draw_all_layers,
                                                      s.paste_from_layer), s.brush_flips),
                          cx, cy, s.current_layer);
            break;
        case ToolMode::Fill:
            // click reports false until the rectangle is complete, so only the click that sets the
            // second corner fills.
            if (!s.fill_region.click(s.fill_region.pending, cx, cy)) break;
            // With a random set active, each cell draws its own tile from s.random.next();
            // otherwise every cell gets current_tile.
            if (s.random.active())
                fill_rect_each(d, s.fill_region.rect(), s.current_layer, [&] { return s.random.next(); },
                               laid_flips(s));
            else
                fill_rect(d, s.fill_region.rect(), s.current_layer, int16_t(s.current_tile), laid_flips(s));
            break;
        case ToolMode::Bucket:
            if (s.random.active())
                bucket_fill_each(d, s.current_layer, cx, cy, [&] { return s.random.next(); }, laid_flips(s));
            else
                bucket_fill(d, s.current_layer, cx, cy, int16_t(s.current_tile), laid_flips(s));
            break;
        default:
            break;
    }
}

// The block is read as the press begins, so a stroke over its own source does not smear; the
// tiled profile's is the one Ctrl+C took.
void stamp_held(EditorState& s, Document& d, int cx, int cy) {
    // The block is taken once per press; handle_view_mouse clears stamp.active when both buttons
    // are up, so the next press reads it afresh.
    if (!s.stamp.active) {
        s.stamp.active = true;
        s.stamp.block = flipped_block(s.keys == KeyProfile::tiled ? s.copied
                                                                   : read_block(d.map, s.clipboard.rect(),
                                                                                s.draw_all_layers, s.paste_from_layer),
                                      s.brush_flips);
        s.stamp.ox = cx;
        s.stamp.oy = cy;
        // The lowest int64_t marks that nothing has been stamped yet in this press.
        s.stamp.last_x = s.stamp.last_y = std::numeric_limits<int64_t>::min();
    }
    stamp_frame(d, s.stamp, cx, cy, s.current_layer);
}

}  // namespace

void handle_view_mouse(EditorState& s, Document& d) {
    // Bits 0 and 1 are the two buttons; the middle button (bit 2) belongs to view navigation and
    // does not keep a stroke open.
    if ((platform::mouse_b() & 3) == 0) {  // both buttons up
        end_stroke(d);
        s.stamp.active = false;
        s.random.end_stroke();
        s.select.active = s.select.was_down = false;  // also when another tool saw the release
    }
    // The object tool takes the mouse whole and does its own cell mapping.
    if (s.tool == ToolMode::Object) {
        handle_object_mouse(s, d);
        return;
    }
    const TileMap& map = d.map;
    const int cx = map.to_cell(s.sx, platform::mouse_x() * s.zoom);
    const int cy = map.to_cell(s.sy, platform::mouse_y() * s.zoom);
    // The brush answers held values 1 and 2; the stamp and the tiled profile's drag selection act
    // only on 1.
    const int held = mouse_held_in(0, s.view_h, 0, s.view_w);
    if (s.tool == ToolMode::Copy && s.keys == KeyProfile::tiled) {
        select_frame(s, map, held == 1, cx, cy);
        return;  // the click that ends the drag sets no corner
    }
    // A grid as the current stack place takes the mouse over from the tile tools.
    if (const std::optional<size_t> grid = current_grid_place(s, map)) {
        grid_mouse(s, d, *grid, cx, cy, held, mouse_clicked_in(0, s.view_h, 0, s.view_w));
        return;
    }
    if ((held == 1 || held == 2) && tool_uses_brush(s))
        brush_frame(s, d, cx, cy, held);
    if (held == 1 && s.tool == ToolMode::Stamp) stamp_held(s, d, cx, cy);
    // Terrain works on grid points, so it gets the pointer's map pixel rounded to the nearest tile
    // corner; a true result is reported in the title.
    if (s.tool == ToolMode::Terrain &&
        terrain_mouse(s.terrain, d, s.current_layer, held,
                      nearest_grid_point(s.sx + platform::mouse_x() * s.zoom, map.tile_size),
                      nearest_grid_point(s.sy + platform::mouse_y() * s.zoom, map.tile_size)))
        note_file_result(s.title, "no tile of the terrain set fits here");
    // A click is handled after the held actions of the same frame.
    if (mouse_clicked_in(0, s.view_h, 0, s.view_w)) click_in_view(s, d, cx, cy);
}
