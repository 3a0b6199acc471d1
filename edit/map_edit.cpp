#include "edit/map_edit.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "map/terrain_brush.h"

#include "map/object_checks.h"

TileMap tile_map;

namespace {

uint32_t element(int layer, int x, int y) { return uint32_t(tile_map.cell_index(layer, x, y)); }

// Every write of the map passes here; one that changes nothing records nothing.
void write(History& h, uint32_t e, const Tile& t) {
    if (tile_map.tiles[e] == t) return;
    h.note(tile_map, e);
    tile_map.tiles[e] = t;
}

void stroke_write(History& h, uint32_t e, const Tile& t) {
    h.mark_stroke();
    write(h, e, t);
}

// The sources along one axis whose source and target both lie in [0, size): the rest are
// skipped, so a rectangle far outside the map costs nothing.
struct Span {
    int64_t lo, hi;
};

Span paste_span(int first, int last, int dest, int size) {
    const int64_t shift = int64_t(dest) - first;  // target minus source
    return {std::max<int64_t>({first, 0, -shift}), std::min<int64_t>({last, size - 1, size - 1 - shift})};
}

}  // namespace

void paint_cell(History& h, int layer, int x, int y, int16_t index) {
    if (!tile_map.contains(layer, x, y)) return;
    Tile t = tile_map.cell(layer, x, y);
    t.index = index;
    stroke_write(h, element(layer, x, y), t);
}

bool paint_terrain(History& h, int layer, const TerrainTable& table, int set, uint8_t terrain,
                   int32_t px, int32_t py, TerrainRng& rng) {
    std::vector<CellWrite> writes;
    if (!paint_terrain_corner(tile_map, layer, table, set, terrain, px, py, rng, writes)) return false;
    for (const CellWrite& w : writes) paint_cell(h, layer, w.x, w.y, w.tile);
    return true;
}

void set_solid(History& h, int x, int y, bool solid) {
    for (int k = 0; k < tile_map.layers; ++k) {
        if (!tile_map.contains(k, x, y)) continue;
        Tile t = tile_map.cell(k, x, y);
        t.flags[0] = solid;
        stroke_write(h, element(k, x, y), t);
    }
}

void put_tile(History& h, int layer, int x, int y, const Tile& t) {
    if (tile_map.contains(layer, x, y)) stroke_write(h, element(layer, x, y), t);
}

void end_stroke(History& h) { h.commit(tile_map); }

void fill_rect(History& h, const CellRect& r, int layer, int16_t index) {
    fill_rect_each(h, r, layer, [index] { return index; });
}

void fill_rect_each(History& h, const CellRect& r, int layer, const std::function<int16_t()>& next) {
    if (layer < 0 || layer >= tile_map.layers) return;
    h.commit(tile_map);
    const int i0 = std::max(r.x1, 0), i1 = std::min(r.x2, tile_map.width - 1);
    const int j0 = std::max(r.y1, 0), j1 = std::min(r.y2, tile_map.height - 1);
    for (int i = i0; i <= i1; ++i)
        for (int j = j0; j <= j1; ++j) {
            Tile t = tile_map.cell(layer, i, j);
            t.index = next();
            write(h, element(layer, i, j), t);
        }
    h.commit(tile_map);
}

void paste_rect(History& h, const CellRect& from, int32_t dest_x, int32_t dest_y, bool all_layers,
                int from_layer, int to_layer) {
    h.commit(tile_map);
    const Span is = paste_span(from.x1, from.x2, dest_x, tile_map.width);
    const Span js = paste_span(from.y1, from.y2, dest_y, tile_map.height);
    for (int64_t i = is.lo; i <= is.hi; ++i)
        for (int64_t j = js.lo; j <= js.hi; ++j) {
            const int tx = int(dest_x + i - from.x1), ty = int(dest_y + j - from.y1);
            if (all_layers) {
                for (int k = 0; k < tile_map.layers; ++k)
                    write(h, element(k, tx, ty), tile_map.cell(k, int(i), int(j)));
            } else if (tile_map.contains(from_layer, int(i), int(j)) && tile_map.contains(to_layer, tx, ty)) {
                write(h, element(to_layer, tx, ty), tile_map.cell(from_layer, int(i), int(j)));
            }
        }
    h.commit(tile_map);
}

// A few cells are kept as a delta; a map that is mostly full is kept whole, which undoes in
// one swap.
void clear_map(History& h) {
    h.commit(tile_map);
    const Tile empty;
    const size_t full = size_t(std::count_if(tile_map.tiles.begin(), tile_map.tiles.end(),
                                             [&](const Tile& t) { return t != empty; }));
    if (full == 0) return;
    if (full * sizeof(CellSwap) < tile_map.tiles.size() * sizeof(Tile)) {
        for (uint32_t e = 0; e < tile_map.tiles.size(); ++e) write(h, e, empty);
        h.commit(tile_map);
        return;
    }
    TileMap before = tile_map;
    tile_map.clear();
    h.push_map(std::move(before));
}

// Objects are not cells: they keep their pixel position, also past a new edge.
bool resize_map(History& h, int layers, int width, int height) {
    if (!size_fits(layers, width, height)) return false;
    if (layers == tile_map.layers && width == tile_map.width && height == tile_map.height) return true;
    h.commit(tile_map);
    TileMap before = tile_map;
    tile_map.set_size(layers, width, height);
    h.push_map(std::move(before));
    return true;
}

namespace {

MapObject* object_with_id(int32_t id) {
    for (Layer& g : tile_map.stack)
        for (MapObject& o : g.objects)
            if (o.id == id) return &o;
    return nullptr;
}

constexpr const char* kFirstGroupName = "objects";

uint64_t changes = 0;

}  // namespace

uint64_t object_changes() { return changes; }

const MapObject* find_object(int32_t id) { return object_with_id(id); }

int32_t place_object(History& h, MapObject o) {
    o.id = next_object_id(tile_map);
    if (o.id == 0) return 0;
    h.commit(tile_map);
    h.note_objects(tile_map);
    Layer* first = nullptr;
    for_each_object_layer(tile_map, [&](Layer& l) { first = first ? first : &l; });
    if (!first) first = &tile_map.stack.emplace_back(object_layer(kFirstGroupName));
    const int32_t id = o.id;
    first->objects.push_back(std::move(o));
    ++changes;
    h.commit(tile_map);
    return id;
}

void delete_object(History& h, int32_t id) {
    for (size_t i = 0; i < tile_map.stack.size(); ++i) {
        std::vector<MapObject>& objects = tile_map.stack[i].objects;
        for (size_t j = 0; j < objects.size(); ++j) {
            if (objects[j].id != id) continue;
            h.commit(tile_map);
            h.note_objects(tile_map);
            objects.erase(objects.begin() + std::ptrdiff_t(j));
            ++changes;
            h.commit(tile_map);
            return;
        }
    }
}

void set_object(History& h, const MapObject& changed) {
    MapObject* o = object_with_id(changed.id);
    if (!o) return;
    h.commit(tile_map);
    h.note_objects(tile_map);
    *object_with_id(changed.id) = changed;
    ++changes;
    h.commit(tile_map);
}

void set_map_properties(History& h, const Properties& properties) {
    h.commit(tile_map);
    h.note_objects(tile_map);
    tile_map.properties = properties;
    h.commit(tile_map);
}

void drag_object(History& h, int32_t id, double x, double y) {
    MapObject* o = object_with_id(id);
    if (!o || (o->x == x && o->y == y)) return;
    h.note_objects(tile_map);
    o = object_with_id(id);
    o->x = x;
    o->y = y;
    ++changes;
}

void replace_map(History& h, TileMap&& loaded) {
    h.commit(tile_map);
    if (!(loaded == tile_map)) h.push_map(std::exchange(tile_map, std::move(loaded)));
    ++changes;
    h.mark_saved(tile_map);
}

void start_with_map(History& h, TileMap&& loaded) {
    tile_map = std::move(loaded);
    ++changes;
    h.mark_saved(tile_map);
}

bool undo_edit(History& h) {
    ++changes;
    return h.undo(tile_map);
}

bool redo_edit(History& h) {
    ++changes;
    return h.redo(tile_map);
}

void note_saved(History& h) { h.mark_saved(tile_map); }

bool unsaved_changes(History& h) {
    h.commit(tile_map);
    return h.dirty();
}

bool unsaved_changes_shown(const History& h) { return h.dirty() || h.open_step(); }
