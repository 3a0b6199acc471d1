/*
 * Routes every change to the document's map through its history. write and write_value note a cell
 * only when its value changes; object and property edits note the map's object side once before
 * changing it. Brush edits mark the open step as a stroke and leave it open for end_stroke.
 * Rectangle, paste, clear, resize and object edits commit any open step first, so their own change
 * forms one undo step, and all but resize also commit again at the end. Grid writes gather the
 * rectangle of the cells they changed and refresh the rules there. Whole-map and stack steps
 * refresh all rules.
 */
#include "edit/map_edit.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <utility>
#include <vector>

#include "edit/rule_refresh.h"
#include "map/grid_layer_checks.h"
#include "map/object_checks.h"
#include "map/terrain_brush.h"

namespace {

uint32_t element(const TileMap& map, int layer, int x, int y) { return uint32_t(map.cell_index(layer, x, y)); }

// Every write of the map passes here; one that changes nothing records nothing.
void write(Document& d, uint32_t e, const Tile& t) {
    // An unchanged cell is never noted, so a stroke over equal cells leaves commit with nothing to
    // record.
    if (d.map.tiles[e] == t) return;
    // Noted before the assignment, as the history's note asks, while the map still holds the old
    // value.
    d.history.note(d.map, e);
    d.map.tiles[e] = t;
}

void stroke_write(Document& d, uint32_t e, const Tile& t) {
    // Marked so that the open step may gather the same cell again in later frames of the stroke.
    d.history.mark_stroke();
    write(d, e, t);
}

// The sources along one axis whose source and target both lie in [0, size): the rest are
// skipped, so a rectangle far outside the map costs nothing.
struct Span {
    int64_t lo, hi;
};

Span paste_span(int first, int last, int dest, int size) {
    // Example: first 2, last 5, dest 8, size 10 give shift 6 and the span 2 .. min(5, 9, 3) = 3,
    // so sources 2..3 land on 8..9. When lo > hi, the paste loops do not run. 64-bit arithmetic
    // keeps dest - first from overflowing.
    const int64_t shift = int64_t(dest) - first;  // target minus source
    return {std::max<int64_t>({first, 0, -shift}), std::min<int64_t>({last, size - 1, size - 1 - shift})};
}

}  // namespace

// Only the index, and the flips when given, change; the flags are kept.
void paint_cell(Document& d, int layer, int x, int y, int16_t index, std::optional<uint8_t> flips) {
    if (!d.map.contains(layer, x, y)) return;
    Tile t = d.map.cell(layer, x, y);
    t.index = index;
    if (flips) t.flips = *flips;
    stroke_write(d, element(d.map, layer, x, y), t);
}

bool paint_terrain(Document& d, int layer, const TerrainTable& table, int set, uint8_t terrain,
                   int32_t px, int32_t py, TerrainRng& rng) {
    std::vector<CellWrite> writes;
    // False when the corner paint yields nothing to write. Each write goes through paint_cell, so
    // cells off the map are dropped and the stroke is marked.
    if (!paint_terrain_corner(d.map, layer, table, set, terrain, px, py, rng, writes)) return false;
    for (const CellWrite& w : writes) paint_cell(d, layer, w.x, w.y, w.tile, uint8_t(0));  // the set's tiles as drawn
    return true;
}

namespace {

// Sets the flag on every tile layer at that cell. Flag 0 is what set_solid sets and flag 1 what
// set_door sets.
void set_flag(Document& d, int x, int y, int flag, bool on) {
    for (int k = 0; k < d.map.layers; ++k) {
        if (!d.map.contains(k, x, y)) continue;
        Tile t = d.map.cell(k, x, y);
        t.flags[flag] = on;
        stroke_write(d, element(d.map, k, x, y), t);
    }
}

}  // namespace

void set_solid(Document& d, int x, int y, bool solid) { set_flag(d, x, y, 0, solid); }

void set_door(Document& d, int x, int y, bool door) { set_flag(d, x, y, 1, door); }

// The whole Tile replaces the cell, flags included.
void put_tile(Document& d, int layer, int x, int y, const Tile& t) {
    if (d.map.contains(layer, x, y)) stroke_write(d, element(d.map, layer, x, y), t);
}

void end_stroke(Document& d) { d.history.commit(d.map); }

void fill_rect(Document& d, const CellRect& r, int layer, int16_t index, std::optional<uint8_t> flips) {
    fill_rect_each(d, r, layer, [index] { return index; }, flips);
}

void fill_rect_each(Document& d, const CellRect& r, int layer, const std::function<int16_t()>& next,
                    std::optional<uint8_t> flips) {
    // A layer out of range returns before the commit, so the open step stays open.
    if (layer < 0 || layer >= d.map.layers) return;
    // Committing first keeps an open stroke out of this step; the commit at the end makes the fill
    // one step of its own.
    d.history.commit(d.map);
    const int i0 = std::max(r.x1, 0), i1 = std::min(r.x2, d.map.width - 1);
    const int j0 = std::max(r.y1, 0), j1 = std::min(r.y2, d.map.height - 1);
    // `next` is called once per cell inside the map, column by column (x outer, y inner). Example:
    // the rectangle -2..1 by 0..1 is clipped to x 0..1 and makes 4 calls.
    for (int i = i0; i <= i1; ++i)
        for (int j = j0; j <= j1; ++j) {
            Tile t = d.map.cell(layer, i, j);
            t.index = next();
            if (flips) t.flips = *flips;
            write(d, element(d.map, layer, i, j), t);
        }
    d.history.commit(d.map);
}

void paste_rect(Document& d, const CellRect& from, int32_t dest_x, int32_t dest_y, bool all_layers,
                int from_layer, int to_layer) {
    d.history.commit(d.map);
    const Span is = paste_span(from.x1, from.x2, dest_x, d.map.width);
    const Span js = paste_span(from.y1, from.y2, dest_y, d.map.height);
    for (int64_t i = is.lo; i <= is.hi; ++i)
        for (int64_t j = js.lo; j <= js.hi; ++j) {
            // The target is the destination plus the offset into the source; the spans keep both
            // inside the map.
            const int tx = int(dest_x + i - from.x1), ty = int(dest_y + j - from.y1);
            if (all_layers) {
                // Every tile layer copies its own cell at that place.
                for (int k = 0; k < d.map.layers; ++k)
                    write(d, element(d.map, k, tx, ty), d.map.cell(k, int(i), int(j)));
            } else if (d.map.contains(from_layer, int(i), int(j)) && d.map.contains(to_layer, tx, ty)) {
                write(d, element(d.map, to_layer, tx, ty), d.map.cell(from_layer, int(i), int(j)));
            }
        }
    d.history.commit(d.map);
}

namespace {

bool is_grid(const TileMap& map, size_t place) {
    // The size check keeps the index x + y * width inside the vector.
    return place < map.stack.size() && map.stack[place].kind == LayerKind::IntGrid &&
           map.stack[place].values.size() == size_t(map.width) * size_t(map.height);
}

// Every write of a grid passes here; true when the cell changed.
bool write_value(Document& d, size_t place, uint32_t cell, uint16_t value) {
    uint16_t& v = d.map.stack[place].values[cell];
    if (v == value) return false;
    d.history.note_value(d.map, uint32_t(place), cell);
    v = value;
    return true;
}

// The cells' bounding rectangle, grown by each cell in turn.
struct Bounds {
    // Starts inverted, so empty() holds until the first add, and that add makes the rectangle a
    // single point. Example: add(3, 4) then add(1, 6) gives {1, 4, 3, 6}.
    CellRect r{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    void add(int32_t x, int32_t y) {
        r = {std::min(r.x1, x), std::min(r.y1, y), std::max(r.x2, x), std::max(r.y2, y)};
    }
    bool empty() const { return r.x2 < r.x1; }
};

void refresh(Document& d, size_t place, const Bounds& b) {
    if (!b.empty()) refresh_rules(d, place, b.r);
}

// The grids a history step changed, each with the rectangle of its cells.
std::vector<std::pair<size_t, Bounds>> value_changes(const Step* s, int32_t width) {
    std::vector<std::pair<size_t, Bounds>> out;
    if (!s || width <= 0) return out;
    for (const ValueSwap& v : s->values) {
        if (out.empty() || out.back().first != v.place) out.push_back({v.place, Bounds()});
        out.back().second.add(int32_t(v.cell % uint32_t(width)), int32_t(v.cell / uint32_t(width)));
    }
    return out;
}

}  // namespace

void paint_value(Document& d, size_t place, int x, int y, uint16_t value) {
    // Bounds are checked on the map's size; the 64-bit product keeps y * width from overflowing.
    if (!is_grid(d.map, place) || x < 0 || y < 0 || x >= d.map.width || y >= d.map.height) return;
    d.history.mark_stroke();
    if (write_value(d, place, uint32_t(x + int64_t(y) * d.map.width), value)) refresh_rules(d, place, {x, y, x, y});
}

void paint_values(Document& d, size_t place, int64_t x, int64_t y, int32_t w, int32_t h,
                  const std::vector<uint16_t>& values) {
    // The block is w by h, row by row in `values`. A length that does not match writes nothing.
    if (!is_grid(d.map, place) || values.size() != size_t(w) * size_t(h)) return;
    d.history.mark_stroke();
    // Clipped to the map. Example: x = -1, w = 3 and map width 5 give i 1..2, so map columns 0..1.
    const int64_t i0 = std::max<int64_t>(0, -x), i1 = std::min<int64_t>(w, d.map.width - x);
    const int64_t j0 = std::max<int64_t>(0, -y), j1 = std::min<int64_t>(h, d.map.height - y);
    Bounds b;
    for (int64_t j = j0; j < j1; ++j)
        for (int64_t i = i0; i < i1; ++i)
            if (write_value(d, place, uint32_t(x + i + (y + j) * d.map.width), values[size_t(j * w + i)]))
                b.add(int32_t(x + i), int32_t(y + j));
    // One refresh covers the union of the changed cells.
    refresh(d, place, b);
}

void fill_values(Document& d, size_t place, const CellRect& r, const std::function<uint16_t()>& next) {
    if (!is_grid(d.map, place)) return;
    d.history.commit(d.map);
    const int i0 = std::max(r.x1, 0), i1 = std::min(r.x2, d.map.width - 1);
    const int j0 = std::max(r.y1, 0), j1 = std::min(r.y2, d.map.height - 1);
    Bounds b;
    for (int i = i0; i <= i1; ++i)
        for (int j = j0; j <= j1; ++j)
            if (write_value(d, place, uint32_t(i + int64_t(j) * d.map.width), next())) b.add(i, j);
    d.history.commit(d.map);
    // Refreshed after the commit, from the bounds gathered while writing.
    refresh(d, place, b);
}

void set_values(Document& d, size_t place, const std::vector<uint32_t>& cells, const std::function<uint16_t()>& next) {
    if (!is_grid(d.map, place)) return;
    d.history.commit(d.map);
    Bounds b;
    const uint32_t w = uint32_t(d.map.width);
    for (uint32_t c : cells)
        if (c < d.map.stack[place].values.size() && write_value(d, place, c, next())) b.add(int32_t(c % w), int32_t(c / w));
    d.history.commit(d.map);
    refresh(d, place, b);
}

// A few cells are kept as a delta; a map that is mostly full is kept whole, which undoes in
// one swap. The grids' values are cleared in the same step.
void clear_map(Document& d) {
    TileMap& map = d.map;
    d.history.commit(map);
    const Tile empty;
    const auto holds_something = [&](const Tile& t) { return t != empty; };
    // Counts the tiles that differ from a default Tile.
    const size_t full = size_t(std::count_if(map.tiles.begin(), map.tiles.end(), holds_something));
    std::vector<uint32_t> grids;  // the stack places of the grids that held anything
    for (uint32_t i = 0; i < map.stack.size(); ++i)
        if (is_grid(map, i) && std::any_of(map.stack[i].values.begin(), map.stack[i].values.end(),
                                           [](uint16_t v) { return v != 0; }))
            grids.push_back(i);
    // A map with nothing to clear records no step.
    if (full == 0 && grids.empty()) return;
    const CellRect whole{0, 0, map.width - 1, map.height - 1};
    // Each noted cell costs a CellSwap, while a whole copy costs every Tile. If a CellSwap were
    // twice a Tile's size, the delta would be chosen while under half the cells hold something.
    if (full * sizeof(CellSwap) < map.tiles.size() * sizeof(Tile)) {
        // write skips the empty cells, so only the full ones are noted.
        for (uint32_t e = 0; e < map.tiles.size(); ++e) write(d, e, empty);
        for (uint32_t i : grids)
            for (uint32_t c = 0; c < map.stack[i].values.size(); ++c) write_value(d, i, c, 0);
        d.history.commit(map);
        for (uint32_t i : grids) refresh_rules(d, i, whole);
        return;
    }
    std::vector<uint32_t> cleared;  // the stack places of the tile layers that held anything
    const size_t slab = size_t(map.width) * size_t(map.height);
    size_t k = 0;
    for (uint32_t i = 0; i < map.stack.size(); ++i) {
        // `k` counts tile layers in stack order, pairing the k-th with its slab of `tiles`.
        if (map.stack[i].kind != LayerKind::Tiles || k >= size_t(map.layers)) continue;
        const auto first = map.tiles.begin() + std::ptrdiff_t(k++ * slab);
        if (std::any_of(first, first + std::ptrdiff_t(slab), holds_something)) cleared.push_back(i);
    }
    TileMap before = map;
    map.clear();
    for (uint32_t i : grids) std::fill(map.stack[i].values.begin(), map.stack[i].values.end(), uint16_t(0));
    cleared.insert(cleared.end(), grids.begin(), grids.end());
    // Step.layers must rise, and the grids were appended after the tile layers.
    std::sort(cleared.begin(), cleared.end());
    d.history.push_map(std::move(before), std::move(cleared));
    for (uint32_t i : grids) refresh_rules(d, i, whole);
}

// Objects are not cells: they keep their pixel position, also past a new edge.
bool resize_map(Document& d, int layers, int width, int height) {
    // Refused sizes return false and change nothing; an unchanged size returns true and records no
    // step.
    if (!size_fits(layers, width, height) || !grids_fit(grid_count(d.map.stack), width, height)) return false;
    if (layers == d.map.layers && width == d.map.width && height == d.map.height) return true;
    d.history.commit(d.map);
    TileMap before = d.map;
    d.map.set_size(layers, width, height);
    // The step names no layers, as it changes the map as a whole.
    d.history.push_map(std::move(before));
    refresh_all_rules(d);
    return true;
}

namespace {

template <typename Map>
auto object_with_id(Map& map, int32_t id) -> decltype(&map.stack[0].objects[0]) {
    for (auto& l : map.stack)
        for (auto& o : l.objects)
            if (o.id == id) return &o;
    return nullptr;
}

constexpr const char* kFirstGroupName = "objects";

// Object layer number `n`, or null past the last.
Layer* object_layer_number(TileMap& map, int n) {
    // Counts down over the object layers, so only the n-th one sets `found`.
    Layer* found = nullptr;
    for_each_object_layer(map, [&](Layer& l) {
        if (n-- == 0) found = &l;
    });
    return found;
}

}  // namespace

const MapObject* find_object(const TileMap& map, int32_t id) { return object_with_id(map, id); }

int32_t place_object(Document& d, MapObject o, int object_layer_n) {
    o.id = next_object_id(d.map);
    // An id of 0 means no id is available: nothing is changed and 0 is returned.
    if (o.id == 0) return 0;
    d.history.commit(d.map);
    // Noted before any layer may be added, so a new layer belongs to the change the step undoes.
    d.history.note_objects(d.map);
    Layer* into = object_layer_n >= 0 ? object_layer_number(d.map, object_layer_n) : nullptr;
    if (!into) into = object_layer_number(d.map, 0);
    // With no object layer at all, a new one goes on top of the stack.
    if (!into) into = &d.map.stack.emplace_back(object_layer(kFirstGroupName));
    const int32_t id = o.id;
    into->objects.push_back(std::move(o));
    ++d.object_changes;
    d.history.commit(d.map);
    return id;
}

void delete_object(Document& d, int32_t id) {
    for (size_t i = 0; i < d.map.stack.size(); ++i) {
        std::vector<MapObject>& objects = d.map.stack[i].objects;
        for (size_t j = 0; j < objects.size(); ++j) {
            if (objects[j].id != id) continue;
            // Only the first object with the id is erased. An unknown id changes nothing and
            // commits nothing.
            d.history.commit(d.map);
            d.history.note_objects(d.map);
            objects.erase(objects.begin() + std::ptrdiff_t(j));
            ++d.object_changes;
            d.history.commit(d.map);
            return;
        }
    }
}

void set_object(Document& d, const MapObject& changed) {
    MapObject* o = object_with_id(d.map, changed.id);
    if (!o) return;
    d.history.commit(d.map);
    d.history.note_objects(d.map);
    *o = changed;
    ++d.object_changes;
    d.history.commit(d.map);
}

void set_map_properties(Document& d, const Properties& properties) {
    d.history.commit(d.map);
    d.history.note_objects(d.map);
    // Properties are part of the object side, but no object change is counted.
    d.map.properties = properties;
    d.history.commit(d.map);
}

void drag_object(Document& d, int32_t id, double x, double y) {
    MapObject* o = object_with_id(d.map, id);
    if (!o || (o->x == x && o->y == y)) return;
    // No commit here: a drag calls this each frame, and only the first note counts. Once
    // committed, the whole drag undoes to where it began. An unmoved object records nothing.
    d.history.note_objects(d.map);
    o->x = x;
    o->y = y;
    ++d.object_changes;
}

void replace_map(Document& d, TileMap&& loaded) {
    d.history.commit(d.map);
    // A loaded map equal to the current one records no step. Otherwise the old map becomes the
    // step's other side.
    if (!(loaded == d.map)) d.history.push_map(std::exchange(d.map, std::move(loaded)));
    refresh_all_rules(d);
    ++d.object_changes;
    // Marked after the step, so the loaded map is clean and undoing the load makes the map differ
    // from its file.
    d.history.mark_saved(d.map);
}

void start_with_map(Document& d, TileMap&& loaded) {
    // No history step: there is nothing to undo back to.
    d.map = std::move(loaded);
    refresh_all_rules(d);
    ++d.object_changes;
    d.history.mark_saved(d.map);
}

bool undo_edit(Document& d) {
    ++d.object_changes;
    // Commits first, so an open stroke becomes the step undone.
    d.history.commit(d.map);
    // Read before the undo, as afterwards the undo step is a different one. The changed grids'
    // rectangles are refreshed once it is taken.
    const Step* step = d.history.undo_step();
    const bool stack = step && step->stack;
    const auto changes = value_changes(step, d.map.width);
    if (!d.history.undo(d.map)) return false;
    for (const auto& [place, bounds] : changes) refresh(d, place, bounds);
    if (stack) refresh_all_rules(d);  // as layer_edit's steps end
    return true;
}

bool redo_edit(Document& d) {
    ++d.object_changes;
    // As in undo_edit: the open step is committed, and the step is read before it is redone.
    d.history.commit(d.map);
    const Step* step = d.history.redo_step();
    const bool stack = step && step->stack;
    const auto changes = value_changes(step, d.map.width);
    if (!d.history.redo(d.map)) return false;
    for (const auto& [place, bounds] : changes) refresh(d, place, bounds);
    if (stack) refresh_all_rules(d);
    return true;
}

void note_saved(Document& d) { d.history.mark_saved(d.map); }

bool unsaved_changes(Document& d) {
    // Commits first, so uncommitted writes count as unsaved.
    d.history.commit(d.map);
    return d.history.dirty();
}

// Const, so it cannot commit; uncommitted writes are counted through open_step instead.
bool unsaved_changes_shown(const Document& d) { return d.history.dirty() || d.history.open_step(); }
