// The keys that act once per press: the tools they choose, the brush size and the title.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit/editor_state.h"
#include "edit/map_edit.h"
#include "tests/support/editor_fixture.h"

namespace {

int px(int c) { return c * 16 + 8; }  // centre pixel of a cell at offset 0

class NewKeys : public EditorTest {
protected:
    void frames(const std::vector<std::vector<int>>& keys) {
        for (const auto& k : keys) {
            InputFrame& f = script::add();
            f.keys = k;
            ++scripted;
        }
        run();
    }
};

}  // namespace

TEST_F(NewKeys, BracketsChangeTheBrushByOnePerPressBetweenOneAndEight) {
    const int kGrow = KEY_CLOSEBRACE, kShrink = KEY_OPENBRACE;
    const struct {
        std::vector<std::vector<int>> keys;
        int size;
    } cases[] = {
        {{{kGrow}, {kGrow}, {kGrow}, {kGrow}}, 2},
        {{{kGrow}, {}, {kGrow}, {}, {kGrow}}, 4},
        {{{kShrink}, {}, {kShrink}}, 1},
        {{{kGrow}, {}, {kGrow}, {kGrow, kShrink}}, 2},  // ] held, [ goes down
        {std::vector<std::vector<int>>(20, std::vector<int>{}), 1},
    };
    for (const auto& c : cases) {
        s.brush_size = 1;
        frames({{}});  // every key up between cases
        frames(c.keys);
        EXPECT_EQ(s.brush_size, c.size);
    }
    s.brush_size = 1;
    std::vector<std::vector<int>> many;
    for (int i = 0; i < 12; ++i) many.insert(many.end(), {{kGrow}, {}});
    frames(many);
    EXPECT_EQ(s.brush_size, 8);
}

// The tile picker opened by T returns while ] is held: no press.
TEST_F(NewKeys, AKeyHeldWhenAModalScreenReturnsIsNoPress) {
    hold({KEY_T});
    script::mouse(40, 25, 1, 2);  // the picker's frames: down with ] held ...
    script::add({{KEY_CLOSEBRACE}, 40, 25, 0, {}});  // ... and the click closes it
    scripted += 3;
    hold({KEY_CLOSEBRACE});
    run();
    EXPECT_EQ(s.brush_size, 1);
}

TEST_F(NewKeys, BChoosesTheBucketAndTheTitleNamesIt) {
    for (int x = 0; x < 50; ++x) doc.map.cell(0, x, 3).index = 2;  // a wall across the map
    s.current_tile = 7;
    frames({{KEY_B}, {KEY_B}});
    EXPECT_EQ(s.tool, ToolMode::Bucket);
    click(px(4), px(5));
    run();
    EXPECT_EQ(doc.map.cell(0, 49, 49).index, 7);
    EXPECT_EQ(doc.map.cell(0, 0, 4).index, 7);
    EXPECT_EQ(doc.map.cell(0, 0, 3).index, 2);
    EXPECT_EQ(doc.map.cell(0, 0, 2).index, -1);
    EXPECT_EQ(doc.map.cell(1, 4, 5).index, -1);
    EXPECT_EQ(doc.history.size(), 1u);
    ASSERT_FALSE(script::titles().empty());
    EXPECT_EQ(script::titles().back(), "new map* - tilemap [Bucket]");
}

TEST_F(NewKeys, ABrushAboveOneCellShowsInTheTitle) {
    frames({{KEY_CLOSEBRACE}, {}, {KEY_CLOSEBRACE}});
    ASSERT_FALSE(script::titles().empty());
    EXPECT_EQ(script::titles().back(), "new map - tilemap [brush 3x3]");
    frames({{KEY_OPENBRACE}, {}, {KEY_OPENBRACE}});
    EXPECT_EQ(script::titles().back(), "new map - tilemap");
}
