#include <gtest/gtest.h>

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
