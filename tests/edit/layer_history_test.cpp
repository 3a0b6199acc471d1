// Thousands of random layer edits, cell edits with flips, object placements, undos and redos
// against a plain model: a list of layers, each owning its cells or objects. After every one
// the document's map is the model's, the step names the layers the model says it changed,
// and the current layers stay in range; now and then, and at the end, the map goes through
// its file and back.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "edit/bucket_fill.h"
#include "edit/document.h"
#include "edit/editor_state.h"
#include "edit/layer_edit.h"
#include "edit/map_edit.h"
#include "map/map_file.h"
#include "tests/support/object_maps.h"
#include "tests/support/same_map.h"
#include "tests/support/scratch_dir.h"

namespace {

// Each layer owns its own cells, so the model never has to reason about packed slabs.
struct PlainLayer {
    LayerKind kind = LayerKind::Tiles;
    std::string name;
    bool visible = true;
    // w * h cells for a tile layer, none for an object layer.
    std::vector<Tile> cells;  // a tile layer's, row by row
    std::vector<MapObject> objects;
};

struct PlainMap {
    // Copied into the packed map, so it must match what the document keeps.
    int width = 0, height = 0, tile_size = 16;
    std::vector<PlainLayer> layers;  // bottom to top
    Properties properties;

    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    // Row-major, like TileMap; `place` must be a tile layer and (x, y) inside.
    Tile& cell(size_t place, int x, int y) { return layers[place].cells[size_t(y * width + x)]; }
    // The stack place of the k-th tile layer, or the stack's size.
    size_t tile_place(int k) const {
        for (size_t i = 0; i < layers.size(); ++i)
            if (layers[i].kind == LayerKind::Tiles && k-- == 0) return i;
        return layers.size();
    }
    // Same walk over object layers; the stack's size means there is no such layer, which the
    // object branch uses to add one.
    size_t object_place(int n) const {
        for (size_t i = 0; i < layers.size(); ++i)
            if (layers[i].kind == LayerKind::Objects && n-- == 0) return i;
        return layers.size();
    }
    int count(LayerKind kind) const {
        return int(std::count_if(layers.begin(), layers.end(), [&](const PlainLayer& l) { return l.kind == kind; }));
    }

    // Packed as TileMap packs a map: the tile layers' cells one slab after another.
    TileMap packed() const {
        TileMap m;
        m.width = width, m.height = height, m.tile_size = int16_t(tile_size);
        // Only tile layers count towards `layers`.
        m.layers = int16_t(count(LayerKind::Tiles));
        // Whatever a default TileMap holds is dropped, so only the model's layers remain.
        m.tiles.clear();
        m.stack.clear();
        for (const PlainLayer& l : layers) {
            // Object layers contribute no cells, so the slabs end up in tile layer order, bottom
            // to top.
            m.tiles.insert(m.tiles.end(), l.cells.begin(), l.cells.end());
            Layer entry;
            entry.kind = l.kind, entry.name = l.name, entry.visible = l.visible, entry.objects = l.objects;
            m.stack.push_back(entry);
        }
        m.properties = properties;
        return m;
    }
};

PlainLayer plain_tiles(int w, int h) {
    PlainLayer l;
    // Default tiles; the kind defaults to Tiles.
    l.cells.resize(size_t(w * h));
    return l;
}

// "Tile Layer N" or "Object Layer N": N one more than the layers of the kind, or the next free.
std::string plain_new_name(const PlainMap& m, LayerKind kind) {
    const std::string stem = kind == LayerKind::Tiles ? "Tile Layer " : "Object Layer ";
    // The loop ends because only finitely many names can be taken.
    for (int n = m.count(kind) + 1;; ++n) {
        const std::string name = stem + std::to_string(n);
        if (std::none_of(m.layers.begin(), m.layers.end(), [&](const PlainLayer& l) { return l.name == name; }))
            return name;
    }
}

// The cells 4-connected to (x, y) holding its index, by a plain flood.
void plain_bucket(PlainMap& m, size_t place, int x, int y, int16_t index) {
    const int16_t from = m.cell(place, x, y).index;
    // Painting a region with its own index changes nothing; without this return the loop would
    // never end, because filled cells would still match `from`.
    if (from == index) return;
    std::vector<std::pair<int, int>> todo = {{x, y}};
    while (!todo.empty()) {
        const auto [cx, cy] = todo.back();
        todo.pop_back();
        // A filled cell no longer holds `from`, so each cell is filled once however often it is
        // pushed.
        if (!m.inside(cx, cy) || m.cell(place, cx, cy).index != from) continue;
        m.cell(place, cx, cy).index = index;
        todo.insert(todo.end(), {{cx + 1, cy}, {cx - 1, cy}, {cx, cy + 1}, {cx, cy - 1}});
    }
}

class LayerHistory : public ::testing::Test {
protected:
    ScratchDir scratch;
    // A fixed seed replays the same operation sequence on every run.
    std::mt19937 rng{20261217};
    // Both ends inclusive.
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

    ::testing::AssertionResult through_the_file(const TileMap& map) {
        // Writes the map, reads it back, and compares the two; the error comes from whichever step
        // failed.
        const std::string path = (std::filesystem::path(scratch.path()) / "round.map").string();
        std::string error;
        TileMap back;
        if (!write_map(map, path, error) || !read_map(path, back, error))
            return ::testing::AssertionFailure() << error;
        return same_map(back, map);
    }
};

// Names that match default new names, so plain_new_name must skip them, and a tab that rename must
// refuse.
const char* const kNames[] = {"", "walls", "floor", "Tile Layer 3", "Object Layer 1", "a\tb"};

}  // namespace

TEST_F(LayerHistory, RandomEditsUndosAndRedosMatchAPlainModel) {
    ASSERT_FALSE(scratch.path().empty());
    PlainMap plain;
    plain.width = 5, plain.height = 4;
    // Starts as TOT, with two objects in the middle layer.
    plain.layers = {plain_tiles(5, 4), plain_tiles(5, 4)};
    PlainLayer things;
    things.kind = LayerKind::Objects;
    things.name = "things";
    things.objects = {test_object(1, 8, 8, 0, 0), test_object(2, 20, 4, 16, 16)};
    plain.layers.insert(plain.layers.begin() + 1, things);
    Document d;
    d.map = plain.packed();
    // Only used to check keep_layer_in_range after each operation.
    EditorState s;

    // The model's map after each recorded step; `at` marks the current one, which must equal the
    // history's done count.
    std::vector<PlainMap> snapshots = {plain};
    size_t at = 0;
    int undos = 0, redos = 0, refused = 0, layer_steps = 0, round_trips = 0;
    for (int n = 0; n < 3000; ++n) {
        SCOPED_TRACE("operation " + std::to_string(n));
        // The model is edited on a copy and stored only when the operation records a step.
        PlainMap next = snapshots[at];
        const size_t count = next.layers.size();
        const int tiles = next.count(LayerKind::Tiles), objects = next.count(LayerKind::Objects);
        bool step = false;             // the operation records a step
        std::vector<uint32_t> named;   // ...naming these layers
        bool accepted = true;          // a layer edit the model takes: no reason given
        std::string why;
        // 0-14 undo/redo bursts, 15-29 lone redos, 30-36 adds, 37-43 removes, 44-51 moves, 52-56
        // renames, 57-61 shows, 62-84 cell edits, 85-99 objects. With ten or more layers, an add
        // roll falls through to a remove.
        const int kind = pick(0, 99);
        if (kind < 15) {  // a few undos, then as many redos or fewer
            const int back = pick(1, 4), forth = pick(0, back);
            for (int c = 0; c < back + forth; ++c) {
                const bool undo = c < back;
                const bool ok = undo ? undo_edit(d) : redo_edit(d);
                // Undo succeeds only past the first snapshot, redo only when one lies ahead.
                ASSERT_EQ(ok, undo ? at > 0 : at + 1 < snapshots.size());
                if (ok && undo) --at, ++undos;
                if (ok && !undo) ++at, ++redos;
                ASSERT_TRUE(same_map(d.map, snapshots[at].packed())) << "at snapshot " << at;
            }
        } else if (kind < 30) {
            // Usually refused, since a new step drops the redo tail; it succeeds only after undos.
            const bool ok = redo_edit(d);
            ASSERT_EQ(ok, at + 1 < snapshots.size());
            if (ok) ++at, ++redos;
        } else if (kind < 37 && count < 10) {
            const LayerKind k = pick(0, 2) == 0 ? LayerKind::Objects : LayerKind::Tiles;
            // Up to `count` inclusive, since a layer may go on top.
            const size_t place = size_t(pick(0, int(count)));
            PlainLayer l = k == LayerKind::Tiles ? plain_tiles(next.width, next.height) : PlainLayer();
            l.kind = k;
            l.name = plain_new_name(next, k);
            next.layers.insert(next.layers.begin() + std::ptrdiff_t(place), l);
            ASSERT_EQ(add_layer(d, k, place), "");
            step = true, named = {uint32_t(place)};
        } else if (kind < 44) {
            const size_t place = size_t(pick(0, int(count)));  // now and then past the top
            why = remove_layer(d, place);
            // Refused past the stack's end, or when removing the only tile layer.
            accepted = place < count && !(next.layers[place].kind == LayerKind::Tiles && tiles == 1);
            if (accepted) {
                next.layers.erase(next.layers.begin() + std::ptrdiff_t(place));
                step = true, named = {uint32_t(place)};
            }
        } else if (kind < 52) {
            const size_t place = size_t(pick(0, int(count) - 1));
            const int by = pick(0, 1) ? 1 : -1;
            why = move_layer(d, place, by);
            // From place 0 by -1 the size_t wraps to a huge value, and from the top it equals
            // `count`, so one test catches both refusals.
            const size_t other = place + size_t(by);  // past either end when refused
            accepted = other < count;
            if (accepted) {
                std::swap(next.layers[place], next.layers[other]);
                // A swap names both places, lower first.
                step = true, named = {uint32_t(std::min(place, other)), uint32_t(std::max(place, other))};
            }
        } else if (kind < 57) {
            const size_t place = size_t(pick(0, int(count) - 1));
            const std::string name = kNames[pick(0, 5)];
            why = rename_layer(d, place, name);
            // Only the tab name is refused; renaming to the current name is accepted without a
            // step.
            accepted = name != "a\tb";
            if (accepted && next.layers[place].name != name) {
                next.layers[place].name = name;
                step = true, named = {uint32_t(place)};
            }
        } else if (kind < 62) {
            const size_t place = size_t(pick(0, int(count) - 1));
            const bool shown = pick(0, 1) == 1;
            why = show_layer(d, place, shown);
            // Never refused; a step only when visibility changes.
            if (next.layers[place].visible != shown) {
                next.layers[place].visible = shown;
                step = true, named = {uint32_t(place)};
            }
        } else if (kind < 85) {  // a stroke, a fill or a bucket on one tile layer
            // At least one tile layer always remains, since removing the last is refused.
            const int k = pick(0, tiles - 1);
            const size_t place = next.tile_place(k);
            const int how = pick(0, 3);
            if (how == 0) {
                for (int c = pick(1, 4); c > 0; --c) {
                    // Index -1 to 5, random flags and flips 0 to 7. Positions may sit one past
                    // either edge, where the document must change nothing, as the model does.
                    const Tile t{int16_t(pick(-1, 5)), {pick(0, 3) == 0, pick(0, 3) == 0}, uint8_t(pick(0, 7))};
                    const int x = pick(-1, next.width), y = pick(-1, next.height);
                    put_tile(d, k, x, y, t);
                    if (next.inside(x, y)) next.cell(place, x, y) = t;
                }
                end_stroke(d);
            } else if (how == 1) {
                for (int c = pick(1, 4); c > 0; --c) {
                    const int16_t index = int16_t(pick(-1, 5));
                    const int x = pick(-1, next.width), y = pick(-1, next.height);
                    paint_cell(d, k, x, y, index);
                    if (next.inside(x, y)) next.cell(place, x, y).index = index;
                }
                end_stroke(d);
            } else if (how == 2) {
                // When x1 exceeds x2 or y1 exceeds y2 the model's loops run zero times, so such a
                // rectangle must leave the layer alone.
                const CellRect r{pick(-1, 5), pick(-1, 4), pick(-1, 6), pick(-1, 5)};
                const int16_t index = int16_t(pick(-1, 5));
                fill_rect(d, r, k, index);
                for (int x = std::max(r.x1, 0); x <= std::min(r.x2, next.width - 1); ++x)
                    for (int y = std::max(r.y1, 0); y <= std::min(r.y2, next.height - 1); ++y)
                        next.cell(place, x, y).index = index;
            } else {
                const int x = pick(0, next.width - 1), y = pick(0, next.height - 1);
                const int16_t index = int16_t(pick(-1, 5));
                bucket_fill(d, k, x, y, index);
                plain_bucket(next, place, x, y, index);
            }
            // No step when the cells end as they were. For example, a stroke entirely off the map,
            // or a bucket onto its own index.
            step = next.layers[place].cells != snapshots[at].layers[place].cells, named = {uint32_t(place)};
        } else {  // an object, into the layer chosen or where none chosen puts it
            // `objects` itself is out of range and falls back to the first object layer, like -1.
            const int chosen = pick(-1, objects);
            MapObject o = test_object(0, pick(0, 80), pick(0, 64), pick(0, 1) * 16, 0);
            int32_t most = 0;
            for (const PlainLayer& l : next.layers)
                for (const MapObject& m : l.objects) most = std::max(most, m.id);
            // One past the highest id anywhere in the map; place_object must give this id.
            o.id = most + 1;
            size_t place = chosen >= 0 && chosen < objects ? next.object_place(chosen) : next.object_place(0);
            // No object layer exists, so object_place returned the size, which is where the new
            // "objects" layer goes.
            if (place == count) {
                PlainLayer l;
                l.kind = LayerKind::Objects;
                l.name = "objects";
                next.layers.push_back(l);
            }
            next.layers[place].objects.push_back(o);
            ASSERT_EQ(place_object(d, o, chosen), o.id);
            step = true, named = {uint32_t(place)};
        }
        // Operations that are not layer edits leave both at their defaults.
        ASSERT_EQ(why.empty(), accepted) << why;
        refused += !accepted;
        if (step) {
            // A new step drops every snapshot past `at`, as the history drops its redo steps.
            snapshots.resize(at + 1);
            snapshots.push_back(next);
            ++at;
            ASSERT_NE(d.history.undo_step(), nullptr);
            EXPECT_EQ(d.history.undo_step()->layers, named);
            // Counts only stack edits, so the final check can see they happened often.
            layer_steps += kind >= 30 && kind < 62;
        }
        ASSERT_TRUE(same_map(d.map, snapshots[at].packed())) << "at snapshot " << at;
        ASSERT_EQ(d.history.done(), int64_t(at));

        // The editor's current layers, kept in range however the stack changed.
        keep_layer_in_range(s, d.map);
        ASSERT_TRUE(s.current_layer >= 0 && s.current_layer < d.map.layers);
        // May be -1, but never reaches the number of object layers.
        ASSERT_LT(s.current_object_layer, snapshots[at].count(LayerKind::Objects));
        // About one operation in ten picks new current layers, so range keeping is tried from
        // varied choices.
        if (pick(0, 9) == 0) {
            s.current_layer = pick(0, d.map.layers - 1);
            s.current_object_layer = pick(-1, snapshots[at].count(LayerKind::Objects) - 1);
        }
        // About one operation in 200 runs a file round trip.
        if (pick(0, 199) == 0) {
            ASSERT_TRUE(through_the_file(d.map));
            ++round_trips;
        }
    }
    EXPECT_TRUE(through_the_file(d.map));
    // Lower bounds that show the random mix reached every branch often enough for the test to mean
    // something.
    EXPECT_GT(undos, 500);  // the sequence does go back and forth, and through every kind
    EXPECT_GT(redos, 300);
    EXPECT_GT(refused, 50);
    EXPECT_GT(layer_steps, 500);
    EXPECT_GT(round_trips, 5);
}
