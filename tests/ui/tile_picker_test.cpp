#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "map/tile_sheet.h"
#include "platform/display.h"
#include "tests/support/test_display.h"
#include "ui/mouse_clicks.h"
#include "ui/tile_picker.h"

namespace {

class TilePicker : public DisplayTest {
protected:
    TileMap map;  // the map the case draws
    BITMAP* last = nullptr;  // the last frame presented
    void SetUp() override {
        DisplayTest::SetUp();
        last = create_bitmap_ex(8, kScreenW, kScreenH);
        restart_script();
    }
    void restart_script() {
        script::reset();
        script::on_present([this](int, BITMAP* b) { blit(b, last, 0, 0, 0, 0, kScreenW, kScreenH); });
    }
    void TearDown() override {
        destroy_bitmap(last);
        DisplayTest::TearDown();
    }
    // Picker cell at (px, py) of side c shows tile i at side ts: the sheet rectangle stretched
    // nearest-neighbour, transparent pixels leaving the cleared background; clipped to the screen.
    void expect_cell(int i, int ts, int px, int py) {
        const int c = ts - 5;
        const SheetRect src = tile_source_rect(i, ts);
        for (int dy = 0; dy < c; ++dy)
            for (int dx = 0; dx < c; ++dx) {
                if (px + dx >= kScreenW || py + dy >= kScreenH) continue;
                const int s = getpixel(tile_sheet(), src.left + dx * ts / c, src.top + dy * ts / c);
                ASSERT_EQ(getpixel(last, px + dx, py + dy), s == kTransparent ? kBackground : s)
                    << "tile " << i << " pixel " << dx << "," << dy;
            }
    }
};

}  // namespace

TEST_F(TilePicker, AClickYieldsTheCellUnderTheMouse) {
    const struct { int ts, x, y, tile; } cases[] = {
        {16, 40, 25, 63},    // column 3, row 2
        {16, 319, 0, 29},    // the 30th cell, one pixel wide on screen
        {16, 0, 175, 450},   // last row
        {16, 0, 176, 0},     // below the last row: 480 is past the sheet
        {32, 32, 32, 31},    // column 1, row 1 shows tile 13 but the row length is 30
        {64, 70, 70, 0},     // c = 59: 31 is past the 28 tiles of the sheet
        {6, 5, 3, 95},       // smallest: one-pixel cells
    };
    for (const auto& c : cases) {
        script::reset();
        map.tile_size = int16_t(c.ts);
        script::click(c.x, c.y);
        EXPECT_EQ(pick_tile(map), c.tile) << "ts " << c.ts << " at " << c.x << "," << c.y;
        EXPECT_EQ(script::presents(), 3);
    }
}

TEST_F(TilePicker, SelectionIsTheHighlightOfTheIterationBefore) {
    script::mouse(40, 25, 1, 2);
    script::mouse(100, 100, 0);  // released over cell (9, 9)
    EXPECT_EQ(pick_tile(map), 63);
    // The box is drawn under the mouse of the last iteration.
    for (int k = 0; k <= 11; ++k) {
        EXPECT_EQ(getpixel(last, 99 + k, 99), kInk);
        EXPECT_EQ(getpixel(last, 99, 99 + k), kInk);
        EXPECT_EQ(getpixel(last, 110, 99 + k), kInk);
        EXPECT_EQ(getpixel(last, 99 + k, 110), kInk);
    }
}

TEST_F(TilePicker, EscapeClosesWithThePreviousHighlight) {
    script::mouse(40, 25, 0);
    script::hold({KEY_ESC});
    EXPECT_EQ(pick_tile(map), 63);
    EXPECT_EQ(script::presents(), 2);  // the Escape iteration is completed

    script::reset();
    InputFrame esc;
    esc.keys = {KEY_ESC};
    esc.mouse_x = 40;
    esc.mouse_y = 25;
    script::add(esc);
    EXPECT_EQ(pick_tile(map), 0);  // first iteration: no highlight before it
    EXPECT_EQ(script::presents(), 1);
}

TEST_F(TilePicker, PreviewShowsTheSelectionOnlyWhileOnTheSheet) {
    script::mouse(40, 25, 0, 2);
    script::click(40, 200);
    std::vector<bool> preview_blank;
    script::on_present([&](int, BITMAP* b) {
        bool blank = true;
        for (int y = 220; y < 236; ++y)
            for (int x = 300; x < 316; ++x) blank = blank && getpixel(b, x, y) == kBackground;
        preview_blank.push_back(blank);
    });
    EXPECT_EQ(pick_tile(map), 0);
    ASSERT_EQ(preview_blank.size(), 5u);
    EXPECT_FALSE(preview_blank[1]);  // 63 shown
    EXPECT_TRUE(preview_blank[3]);   // 543: past the sheet
    EXPECT_TRUE(preview_blank[4]);
}

TEST_F(TilePicker, PreviewIsTheSelectedTileAtFullSize) {
    script::mouse(40, 25, 0);
    script::hold({KEY_ESC});
    pick_tile(map);
    for (int dy = 0; dy < 16; ++dy)
        for (int dx = 0; dx < 16; ++dx) {
            const int s = sheet_pixel(63, dx, dy);
            ASSERT_EQ(getpixel(last, 300 + dx, 220 + dy), s == kTransparent ? kBackground : s);
        }
}

TEST_F(TilePicker, GridShowsEveryTileStretchedToItsCell) {
    script::mouse(310, 230, 0);  // highlight and preview below the grid
    script::hold({KEY_ESC});
    pick_tile(map);
    expect_cell(0, 16, 0, 0);
    expect_cell(29, 16, 319, 0);
    expect_cell(31, 16, 11, 11);
    expect_cell(479, 16, 319, 165);
    EXPECT_TRUE(all_pixels(0, 176, 299, 219, kBackground));

    restart_script();
    map.tile_size = 32;  // c = 27, 12 cells per screen row, 15 tiles per sheet row
    script::mouse(150, 100, 0);  // highlight over cells 5..6 of rows 3..4
    script::hold({KEY_ESC});
    pick_tile(map);
    expect_cell(13, 32, 27, 27);
    expect_cell(106, 32, 270, 216);  // the last row on screen, cut at y = 239
}

TEST_F(TilePicker, DropsAClickPendingOnEntryAndPausesOnClosing) {
    // As the editor frame leaves it after a click on the Tile button.
    mouse_clicks = MouseClickState{true, true, true, false};
    script::mouse(40, 25, 0);
    script::hold({KEY_ESC});
    EXPECT_EQ(pick_tile(map), 63);
    EXPECT_EQ(script::presents(), 2);
    EXPECT_EQ(script::presents_with_pointer(), 2);
    EXPECT_FALSE(mouse_clicks.clicked);
    EXPECT_EQ(script::pauses(), 1);
    EXPECT_EQ(script::paused_iterations(), 20000000);
}

// ---------------------------------------------------------------------------------------------
// The tiled profile's picker: the sheet at full size from y = 12, scrolled.

namespace {

constexpr int kSheetTop = 12, kSheetBottom = 228;  // the rows between the two lines of text

InputFrame& frame(int x, int y, int b, std::vector<int> keys = {}) {
    InputFrame f;
    f.mouse_x = x, f.mouse_y = y, f.mouse_b = b, f.keys = std::move(keys);
    return script::add(f);
}

// A key pressed and let go, the pointer parked on the help line above the sheet.
void press(int key) {
    frame(0, 0, 0, {key});
    frame(0, 0, 0);
}

// A left click at (x, y) with `keys` held throughout.
void click_holding(int x, int y, std::vector<int> keys) {
    frame(x, y, 1, keys);
    frame(x, y, 1, keys);
    frame(x, y, 0, keys);
}

// The one-pixel frame `out` pixels outside the square (x, y, size) is all `colour`.
bool ring(BITMAP* b, int x, int y, int size, int out, int colour) {
    const int x0 = x - out, y0 = y - out, x1 = x + size - 1 + out, y1 = y + size - 1 + out;
    for (int i = x0; i <= x1; ++i)
        if (getpixel(b, i, y0) != colour || getpixel(b, i, y1) != colour) return false;
    for (int j = y0; j <= y1; ++j)
        if (getpixel(b, x0, j) != colour || getpixel(b, x1, j) != colour) return false;
    return true;
}

}  // namespace

TEST_F(TilePicker, AtFullSizeAClickYieldsTheTileUnderThePointerWhereverTheSheetIsScrolled) {
    enum Scroll { kNone, kRightRightDown, kFarRightAndDown, kPageDown, kDrag, kWheelDown };
    const struct { int ts; Scroll scroll; int x, y, tile; } cases[] = {
        {16, kNone, 40, 25, 2},             // column 2, row 0
        {16, kNone, 319, 227, 409},         // the last pixel shown: column 19, row 13
        {16, kRightRightDown, 0, 12, 32},   // two tiles right and one down
        {16, kFarRightAndDown, 0, 12, 70},  // held at the sheet's right and bottom: 160, 40
        {16, kFarRightAndDown, 319, 227, 479},
        {16, kPageDown, 0, 12, 60},         // a page of 13 rows, held at 40 pixels: row 2
        {16, kDrag, 0, 12, 32},             // dragged 40 left and 20 up: column 2, row 1
        {16, kWheelDown, 0, 12, 60},        // a notch down: two rows
        {32, kNone, 40, 50, 16},            // 15 tiles a row
        {24, kFarRightAndDown, 0, 227, 186},  // 240 rows of whole tiles: 24 past the 216 shown
        {64, kFarRightAndDown, 319, 12, 6},   // 448 pixels of whole tiles: 128 scrolled
        {6, kNone, 7, 18, 81},              // 80 tiles a row
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "ts " << c.ts << " scroll " << c.scroll << " at " << c.x << "," << c.y);
        script::reset();
        map.tile_size = int16_t(c.ts);
        frame(0, 0, 0);  // the picker opens with nothing held
        if (c.scroll == kRightRightDown) press(KEY_RIGHT), press(KEY_RIGHT), press(KEY_DOWN);
        if (c.scroll == kFarRightAndDown)
            for (int k = 0; k < 30; ++k) press(KEY_RIGHT), press(KEY_DOWN);
        if (c.scroll == kPageDown) press(KEY_PGDN);
        if (c.scroll == kDrag) frame(100, 100, 2), frame(60, 80, 2), frame(60, 80, 0);
        if (c.scroll == kWheelDown) frame(0, 0, 0).wheel = -1;
        script::click(c.x, c.y);
        std::vector<int32_t> set;
        EXPECT_EQ(pick_tile_at_full_size(map, -1, set), std::optional<int32_t>(c.tile));
        EXPECT_TRUE(set.empty());
    }
}

TEST_F(TilePicker, AtFullSizeTheCurrentTileIsScrolledIntoView) {
    script::click(319, 227);  // the last pixel of the sheet's rows
    std::vector<int32_t> set;
    EXPECT_EQ(pick_tile_at_full_size(map, 479, set), std::optional<int32_t>(479));
}

TEST_F(TilePicker, AtFullSizeClicksOnNoTileAreIgnored) {
    map.tile_size = 52;  // 4 rows of whole tiles: 208 pixels, 8 short of the sheet's space
    script::click(10, 5);     // the help line
    script::click(10, 225);   // below the whole tiles
    script::click(10, 235);   // the line below the sheet
    script::click(60, 20);
    std::vector<int32_t> set;
    EXPECT_EQ(pick_tile_at_full_size(map, -1, set), std::optional<int32_t>(1));
    EXPECT_EQ(script::presents(), 12);
}

TEST_F(TilePicker, AtFullSizeShiftGathersTheRandomSetAndAPlainClickEndsIt) {
    click_holding(40, 20, {KEY_LSHIFT});  // tile 2
    click_holding(56, 20, {KEY_RSHIFT});  // tile 3
    click_holding(40, 20, {KEY_LSHIFT});  // 2 again: once in the set
    script::click(72, 20);                // tile 4 ends it
    std::vector<int32_t> set;
    EXPECT_EQ(pick_tile_at_full_size(map, 0, set), std::optional<int32_t>(4));
    EXPECT_EQ(set, (std::vector<int32_t>{2, 3, 4}));
}

TEST_F(TilePicker, AtFullSizeEscapeReturnsNothingOnceItIsUp) {
    frame(40, 20, 0);
    click_holding(40, 20, {KEY_LSHIFT});
    frame(40, 20, 0, {KEY_ESC});
    frame(40, 20, 0, {KEY_ESC});
    frame(40, 20, 0);
    std::vector<int32_t> set;
    EXPECT_EQ(pick_tile_at_full_size(map, 0, set), std::nullopt);
    EXPECT_TRUE(set.empty());
    EXPECT_EQ(script::presents(), 6);  // four iterations, then two frames with Escape held
    EXPECT_EQ(script::pauses(), 1);
}

TEST_F(TilePicker, AtFullSizeTheSheetIsDrawnAsItLiesWithTheTilesFramedAndTheSetMarked) {
    click_holding(40, 20, {KEY_LSHIFT});  // tile 2, at (32, 12), into the set
    frame(85, 50, 0);                     // over tile 65, at (80, 44)
    frame(85, 50, 0, {KEY_ESC});
    frame(85, 50, 0);
    std::vector<int32_t> set;
    pick_tile_at_full_size(map, 37, set);  // current: at (112, 28)

    EXPECT_TRUE(ring(last, 80, 44, 16, 1, kInk));
    EXPECT_TRUE(ring(last, 80, 44, 16, 2, kBackground));
    EXPECT_TRUE(ring(last, 112, 28, 16, 1, kInk));
    EXPECT_TRUE(ring(last, 112, 28, 16, 2, kInk));
    EXPECT_TRUE(ring(last, 112, 28, 16, 3, kBackground));
    EXPECT_TRUE(ring(last, 32, 12, 16, 0, kMarkColour));
    EXPECT_TRUE(ring(last, 32, 12, 16, -1, kMarkColour));
    EXPECT_TRUE(ring(last, 32, 12, 16, -2, kInk));
    // Every other pixel of the sheet's rows is the sheet's own, pixel for pixel.
    auto marked = [](int x, int y) {
        const auto near = [&](int tx, int ty, int out) {
            return x >= tx - out && x < tx + 16 + out && y >= ty - out && y < ty + 16 + out;
        };
        return near(80, 44, 2) || near(112, 28, 3) || (near(32, 12, 0) && !near(32, 12, -3));
    };
    for (int y = kSheetTop; y < kSheetBottom; ++y)
        for (int x = 0; x < kScreenW; ++x) {
            if (marked(x, y)) continue;
            const int s = getpixel(tile_sheet(), x, y - kSheetTop);
            ASSERT_EQ(getpixel(last, x, y), s == kTransparent ? kBackground : s) << x << "," << y;
        }
    expect_text(last, "tile 65", 4, kSheetBottom + 2, kPanelColour);
    expect_text(last, "current 37  set 1", 84, kSheetBottom + 2, kPanelColour);
}
