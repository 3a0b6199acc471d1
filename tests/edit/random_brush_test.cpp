/*
 * Tests the random brush, a set of tiles gathered by Shift-clicks in the tile picker and drawn
 * from by painting, the bucket and the rectangle fill. A plain picker click or the eye-dropper
 * ends the set. Some tests queue input frames through the fixture and call run(). Others call
 * brush_frame and end_stroke directly. Each test then checks s.random.tiles, s.current_tile and
 * the cells of doc.map.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "edit/brush.h"
#include "edit/editor_state.h"
#include "edit/map_edit.h"
#include "tests/support/editor_fixture.h"

namespace {

// For example, px(2) is 40, which lies inside cell 2's pixels 32 to 47.
int px(int c) { return c * 16 + 8; }  // centre pixel of a cell at offset 0

class RandomBrushTest : public EditorTest {
protected:
    // A click in the picker at cell (column, row), with Shift held or not.
    void picker_click(int column, int row, bool shift) {
        // Picker cells are 11 pixels apart, and the +3 keeps the point inside one cell, so column
        // 5, row 2 gives (58, 25).
        const int x = column * 11 + 3, y = row * 11 + 3;
        std::vector<int> keys;
        if (shift) keys.push_back(KEY_LSHIFT);
        // Two frames with the button down, then one with it up, so the picker sees a full press
        // and release. scripted is raised by the three frames queued.
        script::add({keys, x, y, 1, {}});
        script::add({keys, x, y, 1, {}});
        script::add({keys, x, y, 0, {}});
        scripted += 3;
    }
    // A multiset keeps a count per index over all width × height cells of one layer, which is 2500
    // on the 50×50 map these tests use.
    std::multiset<int16_t> layer_indices(int layer) const {
        std::multiset<int16_t> got;
        for (int y = 0; y < doc.map.height; ++y)
            for (int x = 0; x < doc.map.width; ++x) got.insert(doc.map.cell(layer, x, y).index);
        return got;
    }
};

}  // namespace

TEST_F(RandomBrushTest, ShiftClicksInThePickerMakeASetAndAPlainClickEndsIt) {
    hold({KEY_T});
    picker_click(3, 0, true);
    picker_click(5, 0, true);
    picker_click(3, 0, true);  // once only
    picker_click(3, 2, false);
    hold({});  // the editor's frame goes on after the picker
    run();
    // The plain click on column 3, row 2 joins the set and closes it, and the second Shift-click
    // on tile 3 added nothing. The test's tile 63 at that place implies picker rows of 30 tiles.
    EXPECT_EQ(s.random.tiles, (std::vector<int16_t>{3, 5, 63}));
    EXPECT_EQ(s.current_tile, 63);
    hold({KEY_T});
    picker_click(7, 0, false);
    hold({});
    run();
    // A plain click made without any Shift-clicks before it leaves the set empty.
    EXPECT_TRUE(s.random.tiles.empty());
    EXPECT_EQ(s.current_tile, 7);
}

TEST_F(RandomBrushTest, OnlyTilesOfTheSetAppearAndEachDoesOnALargeStroke) {
    s.random.tiles = {11, 12, 13};
    s.brush_size = 8;
    // Seven by seven frames, 8 cells apart, with an 8-wide brush reach every cell of the 50×50
    // layer, as the count of 2500 checks.
    for (int y = 0; y < 50; y += 8)
        for (int x = 0; x < 50; x += 8) brush_frame(s, doc, x + 3, y + 3, 1);
    end_stroke(doc);
    const std::multiset<int16_t> got = layer_indices(0);
    EXPECT_EQ(got.size(), 2500u);
    // An even spread would give about 833 of each tile, so 600 leaves room for chance while still
    // catching a tile that is never picked.
    for (int16_t t : {11, 12, 13}) EXPECT_GT(got.count(t), 600u) << t;
    EXPECT_EQ(got.count(11) + got.count(12) + got.count(13), 2500u);
    // Every frame before end_stroke belongs to one stroke, so the history holds one step.
    EXPECT_EQ(doc.history.size(), 1u);
}

TEST_F(RandomBrushTest, ACellKeepsItsTileForTheRestOfAStroke) {
    s.random.tiles = {1, 2};
    std::set<int16_t> across_strokes;
    for (int stroke = 0; stroke < 20; ++stroke) {
        brush_frame(s, doc, 4, 4, 1);
        const int16_t first = doc.map.cell(0, 4, 4).index;
        for (int frame = 0; frame < 10; ++frame) {
            brush_frame(s, doc, 4, 4, 1);
            // Later frames over a cell already painted in this stroke must not pick again.
            ASSERT_EQ(doc.map.cell(0, 4, 4).index, first);
        }
        across_strokes.insert(first);
        // Both ends are needed: the set forgets its per-stroke picks and the document closes the
        // step. Over 20 strokes both tiles turn up.
        s.random.end_stroke();
        end_stroke(doc);
    }
    EXPECT_EQ(across_strokes, (std::set<int16_t>{1, 2}));
}

TEST_F(RandomBrushTest, TheBucketAndTheRectangleFillDrawFromTheSet) {
    s.random.tiles = {20, 21};
    s.tool = ToolMode::Bucket;
    click(px(2), px(2));
    run();
    // The bucket on the untouched layer fills all 2500 cells with tiles from the set.
    EXPECT_EQ(layer_indices(0).count(20) + layer_indices(0).count(21), 2500u);
    EXPECT_GT(layer_indices(0).count(20), 1000u);
    s.random.tiles = {30, 31, 32};
    s.tool = ToolMode::Fill;
    click(px(1), px(1));
    click(px(10), px(10));
    run();
    std::set<int16_t> in_rect;
    for (int y = 1; y <= 10; ++y)
        for (int x = 1; x <= 10; ++x) in_rect.insert(doc.map.cell(0, x, y).index);
    // Two clicks give the corners (1, 1) and (10, 10), both included, and the 100 cells hold all
    // three tiles and no other.
    EXPECT_EQ(in_rect, (std::set<int16_t>{30, 31, 32}));
    // One history step for the bucket and one for the fill.
    EXPECT_EQ(doc.history.size(), 2u);
}

TEST_F(RandomBrushTest, TheEyeDropperEndsTheSet) {
    s.random.tiles = {20, 21};
    doc.map.cell(0, 3, 3).index = 9;
    s.tool = ToolMode::EyeDrop;
    click(px(3), px(3));
    run();
    EXPECT_TRUE(s.random.tiles.empty());
    EXPECT_EQ(s.current_tile, 9);
}

TEST_F(RandomBrushTest, TheTiledProfilesPickerGathersTheSetAtFullSizeAndItsEscapeKeepsTheBrush) {
    s.keys = KeyProfile::tiled;
    // In this profile the picker shows tiles at 16 pixels, not 11.
    auto full_size_click = [&](int column, int row, bool shift) {  // the sheet's rows from y = 12
        const int x = column * 16 + 3, y = 12 + row * 16 + 3;
        std::vector<int> keys;
        if (shift) keys.push_back(KEY_LSHIFT);
        for (int b : {1, 1, 0}) script::add({keys, x, y, b, {}});
        scripted += 3;
    };
    hold({KEY_LSHIFT, KEY_T});
    full_size_click(3, 0, true);
    full_size_click(5, 0, true);
    full_size_click(3, 2, false);
    hold({});
    run();
    EXPECT_EQ(s.random.tiles, (std::vector<int16_t>{3, 5, 63}));
    EXPECT_EQ(s.current_tile, 63);
    // The current tile beside the Tile button carries the set's mark: its edge, then ink.
    for (int d = 0; d < 16; ++d) {
        // The top edge and left edge of the 16-pixel square starting at (290, 78) are drawn in the
        // mark colour.
        EXPECT_EQ(pixel(290 + d, 78), kMarkColour) << d;
        EXPECT_EQ(pixel(290, 78 + d), kMarkColour) << d;
    }
    EXPECT_EQ(pixel(292, 91), kInk);

    // Escape out of the picker must keep both the set and the flips set here.
    s.brush_flips = 3;
    hold({KEY_LSHIFT, KEY_T});
    hold({KEY_ESC});
    hold({});  // Escape up: the picker returns
    hold({});
    run();
    EXPECT_EQ(s.random.tiles, (std::vector<int16_t>{3, 5, 63}));
    EXPECT_EQ(s.current_tile, 63);
    EXPECT_EQ(s.brush_flips, 3);
}
