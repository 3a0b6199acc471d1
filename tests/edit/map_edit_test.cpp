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
    std::function<void(History&)> act;
    std::function<void()> prepare = [] {};  // the map before the action, when not the pattern
};

class MapEdit : public ::testing::Test {
protected:
    History h;
    ScratchDir scratch;
    fs::path dir;

    void SetUp() override {
        ASSERT_FALSE(scratch.path().empty());
        dir = scratch.path();
        tile_map = pattern_map(2, 12, 9, 16);
    }
    void TearDown() override {
        tile_map = TileMap();
    }

    void start(const Action& c) {
        tile_map = pattern_map(2, 12, 9, 16);
        c.prepare();
        h = History();
    }

    // The map as its file holds it.
    std::string bytes() {
        std::string error;
        const std::string path = (dir / "m.map").string();
        EXPECT_TRUE(write_map(tile_map, path, error)) << error;
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

void fill_rect_directly(int layer, int16_t index) {
    for (int x = 0; x <= 2; ++x)
        for (int y = 0; y <= 2; ++y) tile_map.cell(layer, x, y).index = index;
}

void nearly_empty() {
    tile_map.clear();
    tile_map.cell(1, 5, 5).index = 3;
    tile_map.cell(0, 0, 8).flags[1] = true;
}

const Action kSteps[] = {
    {"paint stroke over a cell twice", [](History& h) {
         paint_cell(h, 0, 1, 1, 5);
         paint_cell(h, 0, 2, 1, 6);
         paint_cell(h, 0, 1, 1, 7);
         end_stroke(h);
     }},
    {"paint and erase in one stroke", [](History& h) {
         paint_cell(h, 1, 3, 3, 9);
         paint_cell(h, 1, 4, 3, -1);
         paint_cell(h, 1, 3, 3, -1);
         end_stroke(h);
     }},
    {"solid stroke on every layer", [](History& h) {
         set_solid(h, 1, 0, true);
         set_solid(h, 3, 0, true);
         end_stroke(h);
     }},
    {"solid cleared", [](History& h) {
         set_solid(h, 0, 0, false);
         set_solid(h, 2, 2, false);
         end_stroke(h);
     }},
    {"fill", [](History& h) { fill_rect(h, {1, 1, 5, 4}, 1, 7); }},
    {"fill past the edges", [](History& h) { fill_rect(h, {-3, 6, 40, 40}, 0, 2); }},
    {"paste on every layer", [](History& h) { paste_rect(h, {0, 0, 3, 2}, 6, 5, true, 0, 0); }},
    {"paste from one layer to another", [](History& h) { paste_rect(h, {1, 1, 4, 4}, 2, 2, false, 0, 1); }},
    {"paste that reads what it wrote", [](History& h) { paste_rect(h, {0, 0, 3, 3}, 1, 0, false, 1, 1); }},
    {"clear of a full map", [](History& h) { clear_map(h); }},
    {"clear of a nearly empty map", [](History& h) { clear_map(h); }, nearly_empty},
    {"wider", [](History& h) { resize_map(h, 2, 15, 9); }},
    {"shorter with fewer layers", [](History& h) { resize_map(h, 1, 12, 4); }},
    {"more layers", [](History& h) { resize_map(h, 4, 12, 9); }},
    {"load of another tile size", [](History& h) { replace_map(h, pattern_map(3, 5, 4, 32)); }},
};

// Actions that change nothing, so record nothing.
const Action kNoSteps[] = {
    {"paint with the cell's own tile", [](History& h) {
         paint_cell(h, 0, 1, 1, tile_map.cell(0, 1, 1).index);
         end_stroke(h);
     }},
    {"a stroke that puts a cell back", [](History& h) {
         const int16_t was = tile_map.cell(0, 2, 2).index;
         paint_cell(h, 0, 2, 2, 40);
         paint_cell(h, 0, 2, 2, -1);
         paint_cell(h, 0, 2, 2, was);
         end_stroke(h);
     }},
    {"solid where it is solid",
     [](History& h) {
         set_solid(h, 4, 0, true);
         end_stroke(h);
     },
     [] { tile_map.cell(0, 4, 0).flags[0] = tile_map.cell(1, 4, 0).flags[0] = true; }},
    {"cells outside the map", [](History& h) {
         paint_cell(h, 0, -1, 0, 5);
         paint_cell(h, 0, 12, 0, 5);
         paint_cell(h, 2, 0, 0, 5);
         set_solid(h, 0, 9, true);
         end_stroke(h);
         fill_rect(h, {20, 20, 30, 30}, 0, 1);
         fill_rect(h, {0, 0, 3, 3}, -1, 1);
         paste_rect(h, {0, 0, 3, 3}, -10, -10, true, 0, 0);
     }},
    {"fill with the tile it holds", [](History& h) { fill_rect(h, {0, 0, 2, 2}, 1, 5); },
     [] { fill_rect_directly(1, 5); }},
    {"fill whose second corner lies above the first", [](History& h) { fill_rect(h, {3, 3, 5, 1}, 0, 9); }},
    {"paste onto itself", [](History& h) { paste_rect(h, {1, 1, 4, 4}, 1, 1, true, 0, 0); }},
    {"paste of a rectangle given bottom-right first", [](History& h) {
         paste_rect(h, {4, 4, 1, 1}, 6, 6, true, 0, 0);
     }},
    {"clear of an empty map", [](History& h) { clear_map(h); }, [] { tile_map.clear(); }},
    {"the same size", [](History& h) { resize_map(h, 2, 12, 9); }},
    {"a size the map cannot hold", [](History& h) { EXPECT_FALSE(resize_map(h, 0, 12, 9)); }},
    {"load of the same map", [](History& h) { replace_map(h, pattern_map(2, 12, 9, 16)); }},
};

}  // namespace

TEST_F(MapEdit, EveryStepUndoesAndRedoesByteForByte) {
    for (const Action& c : kSteps) {
        SCOPED_TRACE(c.name);
        start(c);
        const std::string before = bytes();
        c.act(h);
        ASSERT_EQ(h.size(), 1u);
        const std::string after = bytes();
        ASSERT_NE(after, before);
        for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(undo_edit(h));
            ASSERT_EQ(bytes(), before);
            EXPECT_FALSE(undo_edit(h));
            ASSERT_TRUE(redo_edit(h));
            ASSERT_EQ(bytes(), after);
            EXPECT_FALSE(redo_edit(h));
        }
    }
}

TEST_F(MapEdit, AnActionThatChangesNothingRecordsNothing) {
    for (const Action& c : kNoSteps) {
        SCOPED_TRACE(c.name);
        start(c);
        fill_rect(h, {6, 6, 7, 7}, 0, 100);  // a step to redo, which a new step would drop
        undo_edit(h);
        const std::string before = bytes();
        c.act(h);
        EXPECT_EQ(bytes(), before);
        EXPECT_EQ(h.done(), 0);
        EXPECT_FALSE(unsaved_changes(h));
        EXPECT_TRUE(redo_edit(h));
    }
}

TEST_F(MapEdit, NewStepAfterUndoDropsTheRedoSteps) {
    fill_rect(h, {0, 0, 1, 1}, 0, 1);
    fill_rect(h, {0, 0, 1, 1}, 0, 2);
    undo_edit(h);
    fill_rect(h, {0, 0, 1, 1}, 0, 3);
    EXPECT_FALSE(redo_edit(h));
    ASSERT_TRUE(undo_edit(h));
    EXPECT_EQ(tile_map.cell(0, 1, 1).index, 1);
}

// Unsaved changes follow the count of steps since the last save or load, not the content.
TEST_F(MapEdit, UnsavedChangesCountStepsSinceSaveOrLoad) {
    const auto paint = [this] { fill_rect(h, {0, 0, 0, 0}, 0, int16_t(tile_map.cell(0, 0, 0).index + 1)); };
    const struct {
        const char* what;
        std::function<void()> act;
        bool unsaved;
    } sequence[] = {
        {"start", [] {}, false},
        {"edit", paint, true},
        {"undo", [this] { undo_edit(h); }, false},
        {"redo", [this] { redo_edit(h); }, true},
        {"save", [this] { note_saved(h); }, false},
        {"undo after the save", [this] { undo_edit(h); }, true},
        {"redo to the saved map", [this] { redo_edit(h); }, false},
        {"undo, then another edit", [&] { undo_edit(h), paint(); }, true},
        {"undo: the saved map is out of reach", [this] { undo_edit(h); }, true},
        {"an open stroke counts", [this] { paint_cell(h, 1, 0, 0, 77); }, true},
        {"load", [] {}, false},
        {"undo the load", [this] { undo_edit(h); }, true},
        {"redo the load", [this] { redo_edit(h); }, false},
        {"load of the same map", [] {}, false},
    };
    for (const auto& step : sequence) {
        SCOPED_TRACE(step.what);
        if (std::string(step.what).rfind("load", 0) == 0) {
            TileMap loaded = step.what == std::string("load") ? pattern_map(1, 3, 3, 8) : tile_map;
            replace_map(h, std::move(loaded));
        }
        step.act();
        EXPECT_EQ(unsaved_changes(h), step.unsaved);
    }
}

TEST_F(MapEdit, TheOldestStepsGoFirstPastTheBound) {
    const auto fill_with = [this](int16_t i) { fill_rect(h, {0, 0, 11, 8}, 0, i); };
    fill_with(1);
    h = History();
    for (int16_t i : {2, 3, 4}) fill_with(i);  // steps of one size
    h.set_limit(h.bytes());                          // room for three
    fill_with(5);
    fill_with(6);
    EXPECT_EQ(h.size(), 3u);
    EXPECT_LE(h.bytes(), h.limit());
    for (int16_t want : {5, 4, 3}) {
        ASSERT_TRUE(undo_edit(h));
        EXPECT_EQ(tile_map.cell(0, 5, 5).index, want);
    }
    EXPECT_FALSE(undo_edit(h));
    EXPECT_TRUE(unsaved_changes(h));  // the saved map went with the oldest steps
}

TEST_F(MapEdit, AStepLargerThanTheBoundIsStillUndoableOnce) {
    const TileMap before = tile_map;
    fill_rect(h, {0, 0, 1, 1}, 0, 9);
    h.set_limit(1);
    clear_map(h);
    EXPECT_EQ(h.size(), 1u);
    ASSERT_TRUE(undo_edit(h));
    EXPECT_EQ(tile_map.cell(0, 0, 0).index, 9);
    EXPECT_FALSE(undo_edit(h));
    EXPECT_TRUE(redo_edit(h));
    EXPECT_EQ(tile_map.cell(0, 0, 0).index, -1);
}

// Thousands of random edits, undos and redos against a plain list of the maps they give.
TEST_F(MapEdit, RandomSequenceMatchesASnapshotList) {
    std::mt19937 rng(20261216);
    const auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    tile_map = pattern_map(2, 8, 6, 16);
    std::vector<TileMap> snapshots = {tile_map};
    size_t at = 0, saved_at = 0;
    bool saved_reachable = true;
    int undos = 0, redos = 0;
    for (int n = 0; n < 4000; ++n) {
        SCOPED_TRACE("operation " + std::to_string(n));
        const int kind = pick(0, 99);
        const int w = tile_map.width, ht = tile_map.height, layers = tile_map.layers;
        bool edit = true;
        if (kind < 25) {
            edit = false;
            const bool ok = undo_edit(h);
            ASSERT_EQ(ok, at > 0);
            if (ok) --at, ++undos;
        } else if (kind < 40) {
            edit = false;
            const bool ok = redo_edit(h);
            ASSERT_EQ(ok, at + 1 < snapshots.size());
            if (ok) ++at, ++redos;
        } else if (kind < 60) {
            const bool solid = pick(0, 3) == 0;
            for (int c = pick(1, 6); c > 0; --c) {
                const int x = pick(-1, w), y = pick(-1, ht);
                if (solid)
                    set_solid(h, x, y, pick(0, 1) == 1);
                else
                    paint_cell(h, pick(0, layers), x, y, int16_t(pick(-1, 4)));
            }
            end_stroke(h);
        } else if (kind < 72) {
            fill_rect(h, {pick(-2, w), pick(-2, ht), pick(-2, w + 2), pick(-2, ht + 2)}, pick(0, layers - 1),
                      int16_t(pick(-1, 4)));
        } else if (kind < 84) {
            paste_rect(h, {pick(-1, w), pick(-1, ht), pick(-1, w), pick(-1, ht)}, pick(-2, w), pick(-2, ht),
                       pick(0, 1) == 1, pick(0, layers - 1), pick(0, layers - 1));
        } else if (kind < 88) {
            clear_map(h);
        } else if (kind < 93) {
            resize_map(h, pick(1, 3), pick(3, 10), pick(3, 8));
        } else if (kind < 96) {
            replace_map(h, pattern_map(pick(1, 3), pick(3, 10), pick(3, 8), pick(0, 1) ? 16 : 32));
            edit = false;
            if (!(tile_map == snapshots[at])) {
                snapshots.resize(at + 1);
                snapshots.push_back(tile_map);
                ++at;
            }
            saved_at = at, saved_reachable = true;
        } else {
            edit = false;
            note_saved(h);
            saved_at = at, saved_reachable = true;
        }
        if (edit && !(tile_map == snapshots[at])) {
            if (saved_at > at) saved_reachable = false;
            snapshots.resize(at + 1);
            snapshots.push_back(tile_map);
            ++at;
        }
        ASSERT_TRUE(tile_map == snapshots[at]) << "at snapshot " << at;
        ASSERT_EQ(unsaved_changes(h), !(saved_reachable && saved_at == at));
    }
    EXPECT_GT(undos, 500);  // the sequence does go back and forth
    EXPECT_GT(redos, 200);
}
