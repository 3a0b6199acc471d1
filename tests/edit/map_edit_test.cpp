/*
 * Checks that every map edit records exactly one undoable step, or none when it changes nothing,
 * by comparing the bytes `write_map` produces before and after. Two tables of `Action`s drive the
 * table tests: `kSteps` must change the file and undo and redo to identical bytes, while
 * `kNoSteps` must leave bytes, history and the redo step untouched. Further tests cover
 * unsaved-change tracking across saves and loads and the history's byte bound. A seeded random run
 * then checks thousands of operations against a plain list of expected maps.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "edit/history.h"
#include "edit/map_edit.h"
#include "map/map_file.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// Every cell different, a few of them empty, flags in two unrelated patterns.
TileMap pattern_map(int layers, int width, int height, int tile_size) {
    // Index is `e % 480` except where `e % 7 == 3`, which is empty (-1); e=3 and e=10 are empty,
    // e=6 holds tile 6 with both flags set. The default 2x12x9 map has 216 cells, below 480, so no
    // two non-empty cells repeat.
    TileMap m;
    m.set_size(layers, width, height);
    m.tile_size = int16_t(tile_size);
    for (size_t e = 0; e < m.tiles.size(); ++e) {
        Tile& t = m.tiles[e];
        t.index = e % 7 == 3 ? -1 : int16_t(e % 480);
        t.flags[0] = e % 2 == 0;
        t.flags[1] = e % 3 == 0;
    }
    return m;
}

struct Action {
    const char* name;
    std::function<void(Document&)> act;
    // Runs on the fresh pattern map before the history is reset, so changes made here are never
    // undoable.
    std::function<void(TileMap&)> prepare = [](TileMap&) {};  // the map before the action, when not the pattern
};

class MapEdit : public ::testing::Test {
protected:
    Document d;
    ScratchDir scratch;
    fs::path dir;

    void SetUp() override {
        ASSERT_FALSE(scratch.path().empty());
        dir = scratch.path();
        d.map = pattern_map(2, 12, 9, 16);
    }
    void TearDown() override {
        d.map = TileMap();
    }

    // Each case starts from the same map and an empty `History`, which is what lets the tests
    // demand a history size of exactly one after the action.
    void start(const Action& c) {
        d.map = pattern_map(2, 12, 9, 16);
        c.prepare(d.map);
        d.history = History();
    }

    // The map as its file holds it.
    std::string bytes() {
        // Every call overwrites the same file in the scratch directory, so only the latest write
        // can be compared.
        std::string error;
        const std::string path = (dir / "m.map").string();
        EXPECT_TRUE(write_map(d.map, path, error)) << error;
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

// Sets x and y from 0 through 2 inclusive, a 3x3 block, without going through the history.
void fill_rect_directly(TileMap& map, int layer, int16_t index) {
    for (int x = 0; x <= 2; ++x)
        for (int y = 0; y <= 2; ++y) map.cell(layer, x, y).index = index;
}

// Leaves one tile and one flag set, so `clear_map` still has something to change.
void nearly_empty(TileMap& map) {
    map.clear();
    map.cell(1, 5, 5).index = 3;
    map.cell(0, 0, 8).flags[1] = true;
}

// Each action here must record exactly one step and change the written bytes.
const Action kSteps[] = {
    {"paint stroke over a cell twice", [](Document& d) {
         paint_cell(d, 0, 1, 1, 5);
         paint_cell(d, 0, 2, 1, 6);
         paint_cell(d, 0, 1, 1, 7);
         end_stroke(d);
     }},
    {"paint and erase in one stroke", [](Document& d) {
         paint_cell(d, 1, 3, 3, 9);
         // The cell painted earlier in the stroke and then erased still counts; the stroke as a
         // whole must record one step.
         paint_cell(d, 1, 4, 3, -1);
         paint_cell(d, 1, 3, 3, -1);
         end_stroke(d);
     }},
    {"solid stroke on every layer", [](Document& d) {
         set_solid(d, 1, 0, true);
         set_solid(d, 3, 0, true);
         end_stroke(d);
     }},
    {"solid cleared", [](Document& d) {
         set_solid(d, 0, 0, false);
         set_solid(d, 2, 2, false);
         end_stroke(d);
     }},
    {"fill", [](Document& d) { fill_rect(d, {1, 1, 5, 4}, 1, 7); }},
    {"fill past the edges", [](Document& d) { fill_rect(d, {-3, 6, 40, 40}, 0, 2); }},
    {"paste on every layer", [](Document& d) { paste_rect(d, {0, 0, 3, 2}, 6, 5, true, 0, 0); }},
    {"paste from one layer to another", [](Document& d) { paste_rect(d, {1, 1, 4, 4}, 2, 2, false, 0, 1); }},
    {"paste that reads what it wrote", [](Document& d) { paste_rect(d, {0, 0, 3, 3}, 1, 0, false, 1, 1); }},
    {"clear of a full map", [](Document& d) { clear_map(d); }},
    {"clear of a nearly empty map", [](Document& d) { clear_map(d); }, nearly_empty},
    {"wider", [](Document& d) { resize_map(d, 2, 15, 9); }},
    {"shorter with fewer layers", [](Document& d) { resize_map(d, 1, 12, 4); }},
    {"more layers", [](Document& d) { resize_map(d, 4, 12, 9); }},
    {"load of another tile size", [](Document& d) { replace_map(d, pattern_map(3, 5, 4, 32)); }},
};

// Actions that change nothing, so record nothing.
const Action kNoSteps[] = {
    {"paint with the cell's own tile", [](Document& d) {
         paint_cell(d, 0, 1, 1, d.map.cell(0, 1, 1).index);
         end_stroke(d);
     }},
    {"a stroke that puts a cell back", [](Document& d) {
         const int16_t was = d.map.cell(0, 2, 2).index;
         paint_cell(d, 0, 2, 2, 40);
         paint_cell(d, 0, 2, 2, -1);
         // Restoring the original tile makes the net change zero, so the stroke records nothing
         // despite its intermediate writes.
         paint_cell(d, 0, 2, 2, was);
         end_stroke(d);
     }},
    {"solid where it is solid",
     [](Document& d) {
         set_solid(d, 4, 0, true);
         end_stroke(d);
     },
     [](TileMap& m) { m.cell(0, 4, 0).flags[0] = m.cell(1, 4, 0).flags[0] = true; }},
    {"cells outside the map", [](Document& d) {
         // Each call is just outside the 2-layer 12x9 map: x of -1 or 12, layer 2 or -1, y of 9, a
         // rectangle far past the edges, or a paste destination off the top-left corner.
         paint_cell(d, 0, -1, 0, 5);
         paint_cell(d, 0, 12, 0, 5);
         paint_cell(d, 2, 0, 0, 5);
         set_solid(d, 0, 9, true);
         end_stroke(d);
         fill_rect(d, {20, 20, 30, 30}, 0, 1);
         fill_rect(d, {0, 0, 3, 3}, -1, 1);
         paste_rect(d, {0, 0, 3, 3}, -10, -10, true, 0, 0);
     }},
    {"fill with the tile it holds", [](Document& d) { fill_rect(d, {0, 0, 2, 2}, 1, 5); },
     [](TileMap& m) { fill_rect_directly(m, 1, 5); }},
    {"fill whose second corner lies above the first", [](Document& d) { fill_rect(d, {3, 3, 5, 1}, 0, 9); }},
    {"paste onto itself", [](Document& d) { paste_rect(d, {1, 1, 4, 4}, 1, 1, true, 0, 0); }},
    {"paste of a rectangle given bottom-right first", [](Document& d) {
         paste_rect(d, {4, 4, 1, 1}, 6, 6, true, 0, 0);
     }},
    {"clear of an empty map", [](Document& d) { clear_map(d); }, [](TileMap& m) { m.clear(); }},
    {"the same size", [](Document& d) { resize_map(d, 2, 12, 9); }},
    {"a size the map cannot hold", [](Document& d) { EXPECT_FALSE(resize_map(d, 0, 12, 9)); }},
    {"load of the same map", [](Document& d) { replace_map(d, pattern_map(2, 12, 9, 16)); }},
};

}  // namespace

TEST_F(MapEdit, EveryStepUndoesAndRedoesByteForByte) {
    for (const Action& c : kSteps) {
        SCOPED_TRACE(c.name);
        start(c);
        const std::string before = bytes();
        c.act(d);
        ASSERT_EQ(d.history.size(), 1u);
        const std::string after = bytes();
        ASSERT_NE(after, before);
        // Two rounds show that redoing a step leaves it able to undo again.
        for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(undo_edit(d));
            ASSERT_EQ(bytes(), before);
            EXPECT_FALSE(undo_edit(d));
            ASSERT_TRUE(redo_edit(d));
            ASSERT_EQ(bytes(), after);
            EXPECT_FALSE(redo_edit(d));
        }
    }
}

TEST_F(MapEdit, AnActionThatChangesNothingRecordsNothing) {
    for (const Action& c : kNoSteps) {
        SCOPED_TRACE(c.name);
        start(c);
        fill_rect(d, {6, 6, 7, 7}, 0, 100);  // a step to redo, which a new step would drop
        // Leaves one step waiting to be redone, with `done()` at zero; the final check proves the
        // action did not drop it.
        undo_edit(d);
        const std::string before = bytes();
        c.act(d);
        EXPECT_EQ(bytes(), before);
        EXPECT_EQ(d.history.done(), 0);
        EXPECT_FALSE(unsaved_changes(d));
        EXPECT_TRUE(redo_edit(d));
    }
}

TEST_F(MapEdit, NewStepAfterUndoDropsTheRedoSteps) {
    fill_rect(d, {0, 0, 1, 1}, 0, 1);
    fill_rect(d, {0, 0, 1, 1}, 0, 2);
    // Back to the map after the fill with 1; the fill with 3 then replaces the fill with 2, so
    // only the first step remains behind it.
    undo_edit(d);
    fill_rect(d, {0, 0, 1, 1}, 0, 3);
    EXPECT_FALSE(redo_edit(d));
    ASSERT_TRUE(undo_edit(d));
    EXPECT_EQ(d.map.cell(0, 1, 1).index, 1);
}

// Unsaved changes follow the count of steps since the last save or load, not the content.
TEST_F(MapEdit, UnsavedChangesCountStepsSinceSaveOrLoad) {
    // Adds one to the tile at (0, 0), so every call changes the map and records a step.
    const auto paint = [this] { fill_rect(d, {0, 0, 0, 0}, 0, int16_t(d.map.cell(0, 0, 0).index + 1)); };
    const struct {
        const char* what;
        std::function<void()> act;
        bool unsaved;
    } sequence[] = {
        {"start", [] {}, false},
        {"edit", paint, true},
        {"undo", [this] { undo_edit(d); }, false},
        {"redo", [this] { redo_edit(d); }, true},
        {"save", [this] { note_saved(d); }, false},
        {"undo after the save", [this] { undo_edit(d); }, true},
        {"redo to the saved map", [this] { redo_edit(d); }, false},
        {"undo, then another edit", [&] { undo_edit(d), paint(); }, true},
        {"undo: the saved map is out of reach", [this] { undo_edit(d); }, true},
        {"an open stroke counts", [this] { paint_cell(d, 1, 0, 0, 77); }, true},
        {"load", [] {}, false},
        {"undo the load", [this] { undo_edit(d); }, true},
        {"redo the load", [this] { redo_edit(d); }, false},
        {"load of the same map", [] {}, false},
    };
    for (const auto& step : sequence) {
        SCOPED_TRACE(step.what);
        // Steps named "load..." call `replace_map` first; "load" brings a different 1x3x3 map,
        // which is a step, while "load of the same map" reloads the current one, which records
        // nothing yet still marks the map saved.
        if (std::string(step.what).rfind("load", 0) == 0) {
            TileMap loaded = step.what == std::string("load") ? pattern_map(1, 3, 3, 8) : d.map;
            replace_map(d, std::move(loaded));
        }
        step.act();
        EXPECT_EQ(unsaved_changes(d), step.unsaved);
    }
}

TEST_F(MapEdit, TheOldestStepsGoFirstPastTheBound) {
    const auto fill_with = [this](int16_t i) { fill_rect(d, {0, 0, 11, 8}, 0, i); };
    fill_with(1);
    // Emptying the history after the fill with 1 makes the three following fills each record one
    // uniform layer, so all three steps are the same size.
    d.history = History();
    for (int16_t i : {2, 3, 4}) fill_with(i);  // steps of one size
    d.history.set_limit(d.history.bytes());  // room for three
    // Fill 5 pushes out fill 2 and fill 6 pushes out fill 3, leaving 4, 5 and 6; undoing them
    // shows 5, 4 and 3 in turn.
    fill_with(5);
    fill_with(6);
    EXPECT_EQ(d.history.size(), 3u);
    EXPECT_LE(d.history.bytes(), d.history.limit());
    for (int16_t want : {5, 4, 3}) {
        ASSERT_TRUE(undo_edit(d));
        EXPECT_EQ(d.map.cell(0, 5, 5).index, want);
    }
    EXPECT_FALSE(undo_edit(d));
    EXPECT_TRUE(unsaved_changes(d));  // the saved map went with the oldest steps
}

TEST_F(MapEdit, AStepLargerThanTheBoundIsStillUndoableOnce) {
    const TileMap before = d.map;
    fill_rect(d, {0, 0, 1, 1}, 0, 9);
    // A limit of one byte is below the size of any step, so recording the clear drops the earlier
    // fill but keeps the clear itself.
    d.history.set_limit(1);
    clear_map(d);
    EXPECT_EQ(d.history.size(), 1u);
    ASSERT_TRUE(undo_edit(d));
    EXPECT_EQ(d.map.cell(0, 0, 0).index, 9);
    EXPECT_FALSE(undo_edit(d));
    EXPECT_TRUE(redo_edit(d));
    EXPECT_EQ(d.map.cell(0, 0, 0).index, -1);
}

// Thousands of random edits, undos and redos against a plain list of the maps they give.
TEST_F(MapEdit, RandomSequenceMatchesASnapshotList) {
    // A fixed seed makes any failure repeat on every run.
    std::mt19937 rng(20261216);
    const auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    d.map = pattern_map(2, 8, 6, 16);
    std::vector<TileMap> snapshots = {d.map};
    // `at` indexes the snapshot equal to the current map and `saved_at` the saved one;
    // `saved_reachable` goes false once the saved snapshot has been cut off.
    size_t at = 0, saved_at = 0;
    bool saved_reachable = true;
    int undos = 0, redos = 0;
    for (int n = 0; n < 4000; ++n) {
        SCOPED_TRACE("operation " + std::to_string(n));
        const int kind = pick(0, 99);
        const int w = d.map.width, ht = d.map.height, layers = d.map.layers;
        bool edit = true;
        if (kind < 25) {
            edit = false;
            const bool ok = undo_edit(d);
            ASSERT_EQ(ok, at > 0);
            if (ok) --at, ++undos;
        } else if (kind < 40) {
            edit = false;
            const bool ok = redo_edit(d);
            ASSERT_EQ(ok, at + 1 < snapshots.size());
            if (ok) ++at, ++redos;
        } else if (kind < 60) {
            const bool solid = pick(0, 3) == 0;
            for (int c = pick(1, 6); c > 0; --c) {
                // Coordinates and paint layers run one past the map on either side, so
                // out-of-range writes are mixed into the strokes.
                const int x = pick(-1, w), y = pick(-1, ht);
                if (solid)
                    set_solid(d, x, y, pick(0, 1) == 1);
                else
                    paint_cell(d, pick(0, layers), x, y, int16_t(pick(-1, 4)));
            }
            end_stroke(d);
        } else if (kind < 72) {
            fill_rect(d, {pick(-2, w), pick(-2, ht), pick(-2, w + 2), pick(-2, ht + 2)}, pick(0, layers - 1),
                      int16_t(pick(-1, 4)));
        } else if (kind < 84) {
            paste_rect(d, {pick(-1, w), pick(-1, ht), pick(-1, w), pick(-1, ht)}, pick(-2, w), pick(-2, ht),
                       pick(0, 1) == 1, pick(0, layers - 1), pick(0, layers - 1));
        } else if (kind < 88) {
            clear_map(d);
        } else if (kind < 93) {
            resize_map(d, pick(1, 3), pick(3, 10), pick(3, 8));
        } else if (kind < 96) {
            replace_map(d, pattern_map(pick(1, 3), pick(3, 10), pick(3, 8), pick(0, 1) ? 16 : 32));
            edit = false;
            // Loading a map equal to the current one adds no snapshot, but either way it becomes
            // the saved point.
            if (!(d.map == snapshots[at])) {
                snapshots.resize(at + 1);
                snapshots.push_back(d.map);
                ++at;
            }
            saved_at = at, saved_reachable = true;
        } else {
            edit = false;
            note_saved(d);
            saved_at = at, saved_reachable = true;
        }
        // An edit that leaves the map equal records no step, so the model only advances on a real
        // change; cutting snapshots past `at` loses a saved point beyond it for good, even if `at`
        // later returns to that same index with a different map.
        if (edit && !(d.map == snapshots[at])) {
            if (saved_at > at) saved_reachable = false;
            snapshots.resize(at + 1);
            snapshots.push_back(d.map);
            ++at;
        }
        ASSERT_TRUE(d.map == snapshots[at]) << "at snapshot " << at;
        // The map is unsaved unless the saved snapshot still exists and is the current one.
        ASSERT_EQ(unsaved_changes(d), !(saved_reachable && saved_at == at));
    }
    // These counts show the run really went back and forth through the history, rather than only
    // adding steps.
    EXPECT_GT(undos, 500);  // the sequence does go back and forth
    EXPECT_GT(redos, 200);
}
