/*
 * Applies the painting tools to the values of one integer grid, which is named by its place in the
 * map's stack. grid_mouse is the per-frame entry. Held buttons drive the brush or the stamp, and a
 * click runs the one-shot tools through click. Values reach the document through paint_value,
 * lay_values, fill_values and set_values. The random brush draws from the value picker's set with
 * the shared random state, which also remembers which cells a stroke has already rolled.
 */
#include "edit/grid_tools.h"

#include <limits>
#include <random>

#include "edit/brush.h"
#include "edit/editor_state.h"
#include "edit/map_edit.h"
#include "edit/value_block.h"

namespace {

// Rounds toward minus infinity: floor_div(-1, 3) is -1 where -1 / 3 is 0, so the stamp's tiling
// stays regular to the left of and above its origin.
int64_t floor_div(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Each entry is picked with equal chance, so a value listed twice in the set is twice as likely.
uint16_t next_value(EditorState& s) {
    const std::vector<uint16_t>& set = s.values.random;
    return set[std::uniform_int_distribution<size_t>(0, set.size() - 1)(s.random.rng)];
}

// The value a tool lays at the next cell: the chosen one, or one of the random set.
uint16_t laid_value(EditorState& s) { return s.values.random_active() ? next_value(s) : s.values.value; }

void brush(EditorState& s, Document& d, size_t place, int32_t cx, int32_t cy, int button) {
    const BrushArea a = brush_area(cx, cy, s.brush_size);
    const int32_t w = d.map.width;
    for (int32_t y = a.y0; y < a.y0 + a.size; ++y)
        for (int32_t x = a.x0; x < a.x0 + a.size; ++x) {
            // The right button and the eraser both clear to 0, whatever the random set holds.
            if (button == 2 || s.tool == ToolMode::Eraser) {
                paint_value(d, place, x, y, 0);
                continue;
            }
            if (!s.values.random_active()) {
                paint_value(d, place, x, y, s.values.value);
                continue;
            }
            // Only the random branch checks bounds here, since its cell number keys the stroke's
            // record of rolled cells.
            if (x < 0 || y < 0 || x >= w || y >= d.map.height) continue;
            // As the tile brush: once painted in a stroke a cell keeps its roll.
            if (s.random.first_in_stroke(uint32_t(x + int64_t(y) * w))) paint_value(d, place, x, y, next_value(s));
        }
}

// The block is read as the press begins, as the tile stamp's.
void stamp(EditorState& s, Document& d, size_t place, int32_t cx, int32_t cy) {
    StampStroke& st = s.stamp;
    if (!st.active) {
        st.active = true;
        // The block comes from the tiled profile's copied values, or otherwise from the clipboard
        // rectangle on this grid, and is turned by the brush flips.
        st.values = flipped_values(s.keys == KeyProfile::tiled ? s.values.copied
                                                               : read_values(d.map, place, s.clipboard.rect()),
                                   s.brush_flips);
        st.ox = cx;
        st.oy = cy;
        // No block position can equal this value, so the first frame of a press always lays the
        // block.
        st.last_x = st.last_y = std::numeric_limits<int64_t>::min();
    }
    const ValueBlock& b = st.values;
    // An empty block lays nothing.
    if (b.w == 0) return;
    // Snaps the block to a grid anchored where the press began. With ox 10 and width 4, cx 7 gives
    // 10 + floor_div(-3, 4) * 4 = 6.
    const int64_t px = st.ox + floor_div(int64_t(cx) - st.ox, b.w) * b.w;
    const int64_t py = st.oy + floor_div(int64_t(cy) - st.oy, b.h) * b.h;
    // Moving within the same block cell does not lay the block again, so a held button does not
    // rewrite the same cells every frame.
    if (px == st.last_x && py == st.last_y) return;
    st.last_x = px;
    st.last_y = py;
    lay_values(d, place, b, px, py);
}

void click(EditorState& s, Document& d, size_t place, int32_t cx, int32_t cy) {
    const TileMap& map = d.map;
    const bool inside = cx >= 0 && cy >= 0 && cx < map.width && cy < map.height;
    switch (s.tool) {
    case ToolMode::EyeDrop:
        if (!inside) return;
        // An empty cell (0) keeps the chosen value. Either way the random set is cleared and the
        // tool goes back to Draw.
        if (const uint16_t v = map.stack[place].values[size_t(cx) + size_t(cy) * size_t(map.width)]; v != 0)
            s.values.value = v;
        s.values.random.clear();
        s.tool = ToolMode::Draw;
        break;
    case ToolMode::Copy:
        s.clipboard.click(s.clipboard.corner_toggle, cx, cy);
        break;
    case ToolMode::Paste: {
        // Read whole before it is laid, so an overlapping paste reads no cell it wrote.
        const ValueBlock b = flipped_values(read_values(map, place, s.clipboard.rect()), s.brush_flips);
        // Closing the stroke before and after makes the paste a history step of its own.
        end_stroke(d);
        lay_values(d, place, b, cx, cy);
        end_stroke(d);
        break;
    }
    case ToolMode::Fill:
        // fill_values receives a generator, so each cell of the rectangle can get its own random
        // value.
        if (s.fill_region.click(s.fill_region.pending, cx, cy))
            fill_values(d, place, s.fill_region.rect(), [&] { return laid_value(s); });
        break;
    case ToolMode::Bucket: {
        // The whole region is found before any value changes, so the writes cannot reshape it.
        const std::vector<uint32_t> region = value_region(map, place, cx, cy);
        set_values(d, place, region, [&] { return laid_value(s); });
        break;
    }
    default:
        break;
    }
}

}  // namespace

// Counts only IntGrid layers from the bottom up, so current_grid 0 is the lowest grid whatever
// lies between.
std::optional<size_t> current_grid_place(const EditorState& s, const TileMap& map) {
    int n = s.current_grid;
    if (n < 0) return std::nullopt;
    for (size_t i = 0; i < map.stack.size(); ++i)
        if (map.stack[i].kind == LayerKind::IntGrid && n-- == 0) {
            if (map.stack[i].values.size() != size_t(map.width) * size_t(map.height)) return std::nullopt;
            return i;
        }
    return std::nullopt;
}

std::vector<uint32_t> value_region(const TileMap& map, size_t place, int x, int y) {
    const int w = map.width, h = map.height;
    if (place >= map.stack.size() || x < 0 || y < 0 || x >= w || y >= h) return {};
    const std::vector<uint16_t>& values = map.stack[place].values;
    // A grid whose values do not cover the map yields no region.
    if (values.size() != size_t(w) * size_t(h)) return {};
    const uint16_t from = values[size_t(x) + size_t(y) * size_t(w)];
    // A cell is marked seen when it is queued, not when it is popped, so each cell enters the work
    // list at most once.
    std::vector<bool> seen(values.size());
    std::vector<uint32_t> region, work{uint32_t(x + int64_t(y) * w)};
    seen[work.back()] = true;
    while (!work.empty()) {  // a work list, no recursion: memory bounded by the map's size
        const uint32_t c = work.back();
        work.pop_back();
        region.push_back(c);
        const int cx = int(c % uint32_t(w)), cy = int(c / uint32_t(w));
        const auto visit = [&](int nx, int ny) {
            if (nx < 0 || ny < 0 || nx >= w || ny >= h) return;
            const uint32_t n = uint32_t(nx + int64_t(ny) * w);
            if (seen[n] || values[n] != from) return;
            seen[n] = true;
            work.push_back(n);
        };
        // The four neighbours are left, right, up and down, with no diagonals.
        visit(cx - 1, cy), visit(cx + 1, cy), visit(cx, cy - 1), visit(cx, cy + 1);
    }
    return region;
}

void grid_mouse(EditorState& s, Document& d, size_t place, int32_t cx, int32_t cy, int held, bool clicked) {
    const bool painting = s.tool == ToolMode::Draw || s.tool == ToolMode::Eraser;
    // held 2 reaches brush as button 2, which clears to 0.
    if ((held == 1 || held == 2) && painting) brush(s, d, place, cx, cy, held);
    // Brush tools that do not paint values go to the tile layers' brush frame even while a grid is
    // current.
    if ((held == 1 || held == 2) && !painting && tool_uses_brush(s)) brush_frame(s, d, cx, cy, held);  // flags
    if (held == 1 && s.tool == ToolMode::Stamp) stamp(s, d, place, cx, cy);
    // A click acts after the held-button actions of the same frame.
    if (clicked) click(s, d, place, cx, cy);
}
