// Integer grids and auto-layers through the stack's edits and the resize that keeps cells.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "edit/document.h"
#include "edit/layer_edit.h"
#include "edit/resize_keeping_cells.h"

namespace {

// Values are 0 to 3. An output tile goes on every second cell index i, so the resize test has
// tiles both inside and outside smaller sizes.
Layer grid_layer(std::string name, int w, int h, std::mt19937& rng) {
    Layer l;
    l.kind = LayerKind::IntGrid;
    l.name = std::move(name);
    l.rules = "walls";
    l.seed = 5;
    l.optional_groups = {2};
    for (int i = 0; i < w * h; ++i) l.values.push_back(uint16_t(rng() % 4));
    for (int i = 0; i < w * h; i += 2) l.output.push_back({(i % w) * 16, (i / w) * 16 + 3, i, 1, 0.5f, 7, i});
    return l;
}

Layer auto_layer(std::string name, std::string source) {
    Layer l;
    l.kind = LayerKind::Auto;
    l.name = std::move(name);
    l.source = std::move(source);
    l.output = {{0, 0, 3, 0, 1, 1, 0}};
    return l;
}

// Bottom to top: grid "ground", a tile layer, auto-layer "shade" reading it, grid "sky".
Document ruled_document() {
    std::mt19937 rng(3);
    Document d;
    d.map.set_size(1, 5, 3);
    // set_size made one tile layer; inserting at the front puts "ground" below it. The stack
    // becomes 0 ground, 1 tiles, 2 shade, 3 sky, the indices the tests below use.
    d.map.stack.insert(d.map.stack.begin(), grid_layer("ground", 5, 3, rng));
    d.map.stack.push_back(auto_layer("shade", "ground"));
    d.map.stack.push_back(grid_layer("sky", 5, 3, rng));
    return d;
}

TEST(GridLayerEdit, RenamingAGridRenamesTheSourcesReadingItInOneStep) {
    Document d = ruled_document();
    const TileMap before = d.map;
    EXPECT_EQ(rename_layer(d, 0, "earth"), "");
    EXPECT_EQ(d.map.stack[2].source, "earth");
    // The rename and the source update are one step touching layers 0 and 2, so a single undo
    // reverts both.
    EXPECT_EQ(d.history.undo_step()->layers, (std::vector<uint32_t>{0, 2}));
    ASSERT_TRUE(d.history.undo(d.map));
    EXPECT_TRUE(d.map == before);
    ASSERT_TRUE(d.history.redo(d.map));
    EXPECT_EQ(d.map.stack[2].source, "earth");

    EXPECT_EQ(rename_layer(d, 2, "ground"), "") << "an auto-layer's own name is free";
    EXPECT_EQ(d.map.stack[2].source, "earth");
}

// A refused edit returns its reason and must leave the map and the history exactly as they were.
TEST(GridLayerEdit, EditsThatWouldLeaveAnAutoLayerReadingNothingAreRefused) {
    const struct {
        const char* name;
        std::string (*edit)(Document&);
        const char* reason;
    } cases[] = {
        {"unnamed", [](Document& d) { return rename_layer(d, 0, ""); }, "a grid layer needs the name auto-layers read it by"},
        {"taken", [](Document& d) { return rename_layer(d, 3, "ground"); }, "another grid layer is named \"ground\""},
        {"removed", [](Document& d) { return remove_layer(d, 0); },
         "the auto-layer \"shade\" reads the grid \"ground\"; remove it first"},
    };
    for (const auto& c : cases) {
        Document d = ruled_document();
        const TileMap before = d.map;
        EXPECT_EQ(c.edit(d), c.reason) << c.name;
        EXPECT_TRUE(d.map == before) << c.name;
        EXPECT_EQ(d.history.size(), 0u) << c.name;
    }
}

// Every layer keeps all it holds through moves, removals and their undos.
TEST(GridLayerEdit, MovesAndRemovalsCarryTheLayersWhole) {
    Document d = ruled_document();
    const TileMap before = d.map;
    // Each call lifts a layer one place: ground goes from 0 to 1, then from 1 to 2, which brings
    // shade down to 1.
    EXPECT_EQ(move_layer(d, 0, 1), "");
    EXPECT_EQ(move_layer(d, 1, 1), "");
    EXPECT_TRUE(d.map.stack[2] == before.stack[0]);
    EXPECT_TRUE(d.map.stack[1] == before.stack[2]);
    // The first removal takes shade, which leaves ground unread so that it can go next from the
    // same index.
    EXPECT_EQ(remove_layer(d, 1), "");
    EXPECT_EQ(remove_layer(d, 1), "") << "the grid, once no auto-layer reads it";
    ASSERT_EQ(d.map.stack.size(), 2u);
    EXPECT_TRUE(d.map.stack[1] == before.stack[3]);
    // undo returns false once the history is empty, so this unwinds all four steps.
    while (d.history.undo(d.map)) {
    }
    EXPECT_TRUE(d.map == before);
}

// The reference: each value and laid tile where it was when its cell is inside both sizes.
TEST(GridLayerEdit, ResizeKeepsValuesAndAnchoredTilesAtTheirCells) {
    // Sizes smaller and larger than 5x3 in each direction, and mixed.
    for (const auto& [w, h] : {std::pair{3, 2}, {8, 5}, {5, 1}, {2, 7}}) {
        Document d = ruled_document();
        const TileMap before = d.map;
        ASSERT_TRUE(resize_keeping_cells(d, 2, w, h));
        ASSERT_EQ(d.map.stack.size(), 5u) << "a tile layer went on top";
        for (size_t i : {size_t(0), size_t(3)}) {  // the grids
            const Layer &was = before.stack[i], &is = d.map.stack[i];
            ASSERT_EQ(is.kind, LayerKind::IntGrid);
            ASSERT_EQ(is.values.size(), size_t(w * h));
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    EXPECT_EQ(is.values[size_t(x + y * w)], x < 5 && y < 3 ? was.values[size_t(x + y * 5)] : 0);
            std::vector<AutoTile> kept;
            for (AutoTile t : was.output)
                if (t.cell % 5 < w && t.cell / 5 < h) t.cell = t.cell % 5 + t.cell / 5 * w, kept.push_back(t);
            EXPECT_EQ(is.output, kept) << w << "x" << h;
        }
        // The auto-layer still reads the grid by the same name after the resize.
        EXPECT_EQ(d.map.stack[2].source, "ground");
        // The resize is one step: a single undo returns the whole stack to its old state.
        ASSERT_TRUE(d.history.undo(d.map));
        EXPECT_TRUE(d.map == before);
    }
}

}  // namespace
