// X, Y, Z and Shift+Z flip and turn the brush; every tool that lays tiles lays them so flipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "edit/editor_state.h"
#include "map/tile_flips.h"
#include "tests/support/editor_fixture.h"

namespace {

constexpr int kCtrl = KEY_LCONTROL, kShift = KEY_LSHIFT;
constexpr int16_t kTile = 7;
const std::vector<int16_t> kRandomSet = {3, 4, 5};

int px(int c) { return c * 16 + 8; }  // centre pixel of a cell at offset 0

// A key pressed once, and what it does to the brush as the flips of a picture: the horizontal
// mirror, the vertical one, a quarter clockwise (transposed, then mirrored left to right) and
// anticlockwise (transposed, then mirrored top to bottom).
struct Press {
    std::vector<int> keys;
    uint8_t as_flips;
};
const Press kX{{KEY_X}, kFlipHorizontal}, kY{{KEY_Y}, kFlipVertical},
    kZ{{KEY_Z}, kFlipHorizontal | kFlipDiagonal}, kShiftZ{{kShift, KEY_Z}, kFlipVertical | kFlipDiagonal};

struct Sequence {
    const char* name;
    std::vector<Press> presses;
};
const Sequence kSequences[] = {
    {"none", {}},
    {"X", {kX}},
    {"Y", {kY}},
    {"Z", {kZ}},
    {"Shift+Z", {kShiftZ}},
    {"X Z", {kX, kZ}},
    {"Z Z Y", {kZ, kZ, kY}},
    {"Z Shift+Z", {kZ, kShiftZ}},
    {"Shift+Z X Z Z", {kShiftZ, kX, kZ, kZ}},
};

uint8_t flips_of(const Sequence& q) {
    uint8_t f = 0;
    for (const Press& p : q.presses) f = composed_flips(p.as_flips, f);
    return f;
}

struct Cell {
    int x, y;
};

class BrushFlipKeys : public EditorTest {
public:  // the case tables drive the fixture from lambdas
    using EditorTest::click;
    using EditorTest::mouse;
    using EditorTest::s;

    void keys(const std::vector<std::vector<int>>& frames) {
        for (const auto& k : frames) {
            script::add().keys = k;
            ++scripted;
        }
        run();
    }
    void press(const Sequence& q) {
        for (const Press& p : q.presses) keys({p.keys, {}});
    }
    void click_cell(int cx, int cy) { click(px(cx), px(cy)); }
};

// What a cell laid holds: the current tile 7, one of the random set or an empty cell, each
// keeping its flags, or the stamp's block, cell (9, 9): tile 7 unflipped, no flags.
enum class Lays { tile, random, empty, block };

struct ToolCase {
    const char* name;
    Lays lays;
    std::function<void(BrushFlipKeys&)> use;
    std::vector<Cell> laid;  // on layer 0
};

std::vector<Cell> square(int x0, int y0, int x1, int y1) {
    std::vector<Cell> v;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) v.push_back({x, y});
    return v;
}

// Every cell but the stamp's source, (9, 9), which no other cell joins.
std::vector<Cell> region() {
    std::vector<Cell> v = square(0, 0, 49, 49);
    v.erase(v.begin() + 9 * 50 + 9);
    return v;
}

void draw_at(BrushFlipKeys& t, int size, int cx, int cy, int button = 1) {
    t.s.brush_size = size;
    t.mouse(px(cx), px(cy), button);
    t.mouse(px(cx), px(cy), 0);
}

void fill(BrushFlipKeys& t) {
    t.s.tool = ToolMode::Fill;
    t.click_cell(1, 1);
    t.click_cell(4, 2);
}

void bucket(BrushFlipKeys& t) {
    t.s.tool = ToolMode::Bucket;
    t.click_cell(3, 3);
}

void stamp_one_cell(BrushFlipKeys& t) {
    t.s.clipboard.x1 = t.s.clipboard.x2 = 9;  // a 1x1 block of tile 7, unflipped
    t.s.clipboard.y1 = t.s.clipboard.y2 = 9;
    t.s.tool = ToolMode::Stamp;
    draw_at(t, 1, 2, 5);
}

const ToolCase kTools[] = {
    {"Draw", Lays::tile, [](BrushFlipKeys& t) { draw_at(t, 1, 3, 3); }, {{3, 3}}},
    {"Draw 3x3", Lays::tile, [](BrushFlipKeys& t) { draw_at(t, 3, 3, 3); }, square(2, 2, 4, 4)},
    {"Draw's right button 2x2", Lays::empty, [](BrushFlipKeys& t) { draw_at(t, 2, 3, 3, 2); }, square(3, 3, 4, 4)},
    {"FILL", Lays::tile, fill, square(1, 1, 4, 2)},
    {"bucket", Lays::tile, bucket, region()},
    {"stamp", Lays::block, stamp_one_cell, {{2, 5}}},
    {"random Draw 2x2", Lays::random, [](BrushFlipKeys& t) { draw_at(t, 2, 3, 3); }, square(3, 3, 4, 4)},
    {"random FILL", Lays::random, fill, square(1, 1, 4, 2)},
    {"random bucket", Lays::random, bucket, region()},
};

}  // namespace

TEST_F(BrushFlipKeys, EachKeyFlipsTheBrushOncePerPressAndCtrlKeepsUndoAndRedo) {
    for (const Sequence& q : kSequences) {
        SCOPED_TRACE(q.name);
        s.brush_flips = 0;
        keys({{}});
        press(q);
        EXPECT_EQ(s.brush_flips, flips_of(q));
    }
    s.brush_flips = 0;
    keys({{KEY_Z}, {KEY_Z}, {KEY_Z}, {}});  // held three frames: one press
    EXPECT_EQ(s.brush_flips, kZ.as_flips);
    keys({{kCtrl, KEY_Z}, {}, {kCtrl, KEY_Y}, {}, {kCtrl, kShift, KEY_Z}, {}, {kCtrl, KEY_X}, {}});
    EXPECT_EQ(s.brush_flips, kZ.as_flips);
}

// On an empty map, and on one whose cells hold another tile under every flip: the cells laid
// get the brush's flips (none before any key, as before these keys), the rest stay; one undo
// takes it all back and a redo brings it again.
TEST_F(BrushFlipKeys, EachToolLaysTheBrushsFlipsAndUndoTakesThemBack) {
    for (bool flipped_map : {false, true})
        for (const ToolCase& tool : kTools)
            for (const Sequence& q : kSequences) {
                SCOPED_TRACE(std::string(tool.name) + " after " + q.name + (flipped_map ? " on flipped cells" : ""));
                SetUp();
                for (int x = 0; x < doc.map.width; ++x)
                    for (int y = 0; y < doc.map.height; ++y)
                        if (flipped_map) doc.map.cell(0, x, y) = Tile{2, {x % 3 == 0, false}, uint8_t((x + y) % 8)};
                doc.map.cell(0, 9, 9) = Tile{kTile, {}, 0};
                const TileMap before = doc.map;
                s.current_tile = kTile;
                if (tool.lays == Lays::random) s.random.tiles = kRandomSet;
                press(q);
                tool.use(*this);
                run();
                const uint8_t f = flips_of(q);
                TileMap want = before;
                for (const Cell& c : tool.laid) {
                    Tile& w = want.cell(0, c.x, c.y);
                    const int16_t got = doc.map.cell(0, c.x, c.y).index;
                    const bool in_set = std::find(kRandomSet.begin(), kRandomSet.end(), got) != kRandomSet.end();
                    switch (tool.lays) {
                        case Lays::tile: w.index = kTile, w.flips = f; break;
                        case Lays::random: w.index = in_set ? got : kTile, w.flips = f; break;
                        case Lays::empty: w.index = -1, w.flips = 0; break;
                        case Lays::block: w = Tile{kTile, {}, f}; break;
                    }
                }
                ASSERT_TRUE(doc.map == want);
                const TileMap after = doc.map;
                keys({{kCtrl, KEY_Z}, {}});
                EXPECT_TRUE(doc.map == before);
                keys({{kCtrl, KEY_Y}, {}});
                EXPECT_TRUE(doc.map == after);
                EXPECT_EQ(s.brush_flips, f);
                TearDown();
            }
}

TEST_F(BrushFlipKeys, TheEyeDropperTakesACellsFlipsAndPickingATileClearsThem) {
    doc.map.cell(0, 4, 4) = Tile{9, {}, kFlipVertical | kFlipDiagonal};
    s.tool = ToolMode::EyeDrop;
    click_cell(4, 4);
    draw_at(*this, 1, 6, 6);
    run();
    EXPECT_EQ(s.current_tile, 9);
    EXPECT_EQ(s.brush_flips, kFlipVertical | kFlipDiagonal);
    EXPECT_TRUE(doc.map.cell(0, 6, 6) == (Tile{9, {}, kFlipVertical | kFlipDiagonal}));

    // An empty cell taken, then X: the left button lays empty cells, unflipped.
    s.tool = ToolMode::EyeDrop;
    click_cell(5, 5);
    keys({{KEY_X}, {}});
    doc.map.cell(0, 6, 7) = Tile{4, {}, kFlipVertical};
    draw_at(*this, 1, 6, 7);
    run();
    EXPECT_EQ(s.current_tile, -1);
    EXPECT_EQ(s.brush_flips, kFlipHorizontal);
    EXPECT_TRUE(doc.map.cell(0, 6, 7) == Tile{});

    // T, then a click on tile 63 in the picker.
    keys({{KEY_X}, {}});
    script::hold({KEY_T});
    script::mouse(40, 25, 1, 2);
    script::mouse(40, 25, 0, 2);  // up: the picker closes, and the frame that opened it ends
    scripted += 5;
    draw_at(*this, 1, 7, 7);
    run();
    EXPECT_EQ(s.current_tile, 63);
    EXPECT_EQ(s.brush_flips, 0);
    EXPECT_TRUE(doc.map.cell(0, 7, 7) == (Tile{63, {}, 0}));
}
