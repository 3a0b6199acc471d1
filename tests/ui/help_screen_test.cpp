// The F1 screen: the lines it is handed a page at a time, scrolled once per press, left on a
// press of Escape, F1 or Enter (not on the key held as it opens), Escape only once it is up.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/display.h"
#include "tests/support/test_display.h"
#include "ui/help_screen.h"

namespace {

constexpr int kFirstLineY = 14;  // the lines' layout: below the heading band, 9 pixels apart
constexpr int kLineH = 9;
constexpr int kPageLines = 23;

std::string entry(int i) {
    char text[16];
    std::snprintf(text, sizeof text, "entry %03d", i);
    return text;
}

std::vector<std::string> entries(int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back(entry(i));
    return out;
}

// `text` in the built-in font at (x, y) of `bmp`, ink over `bg` (its glyphs' box only).
bool shows(BITMAP* bmp, const std::string& text, int x, int y, int bg) {
    const int w = 8 * int(text.size());
    BITMAP* want = create_bitmap_ex(8, w, 8);
    clear_to_color(want, bg);
    textout_ex(want, font, text.c_str(), 0, 0, kInk, -1);
    bool same = true;
    for (int dy = 0; dy < 8 && same; ++dy)
        for (int dx = 0; dx < w && same; ++dx) same = getpixel(bmp, x + dx, y + dy) == getpixel(want, dx, dy);
    destroy_bitmap(want);
    return same;
}

// The index of the entry on the first line, -1 for none.
int first_shown(BITMAP* bmp, int n) {
    for (int i = 0; i < n; ++i)
        if (shows(bmp, entry(i), 0, kFirstLineY, kBackground)) return i;
    return -1;
}

void add_frames(const std::vector<std::vector<int>>& frames) {
    for (const auto& keys : frames) script::add().keys = keys;
}

class HelpScreen : public DisplayTest {};

}  // namespace

TEST_F(HelpScreen, ShowsAPageUnderItsHeadingAndTheKeysToLeave) {
    add_frames({{}, {KEY_ESC}, {}});
    run_help_screen(entries(100));
    EXPECT_EQ(script::presents_with_pointer(), 0);
    EXPECT_TRUE(all_pixels(0, 0, 3, 11, kPanelColour));
    EXPECT_TRUE(all_pixels(0, 228, 3, 239, kPanelColour));
    EXPECT_TRUE(shows(buffer, "HELP: KEYS AND BUTTONS", 4, 2, kPanelColour));
    EXPECT_TRUE(shows(buffer, "1-23/100", 316 - 8 * 8, 2, kPanelColour));
    EXPECT_TRUE(shows(buffer, "UP DOWN PGUP PGDN  ESC F1 ENTER: BACK", 4, 230, kPanelColour));
    for (int i = 0; i < kPageLines; ++i)
        EXPECT_TRUE(shows(buffer, entry(i), 0, kFirstLineY + i * kLineH, kBackground)) << i;
    EXPECT_TRUE(all_pixels(0, kFirstLineY + kPageLines * kLineH, 319, 227, kBackground));
    EXPECT_TRUE(all_pixels(8 * 9, kFirstLineY, 319, 227, kBackground));  // right of the entries
}

TEST_F(HelpScreen, TheF1ThatOpensItIsNoPressAndTheNextOneLeaves) {
    add_frames({{KEY_F1}, {KEY_F1}, {KEY_F1}, {}, {KEY_F1}});
    run_help_screen(entries(5));
    EXPECT_EQ(script::presents(), 4);
    EXPECT_TRUE(shows(buffer, "1-5/5", 316 - 5 * 8, 2, kPanelColour));
}

TEST_F(HelpScreen, EnterLeavesAndEscapeLeavesOnlyOnceItIsUp) {
    add_frames({{KEY_ENTER}, {}, {KEY_ENTER}});
    run_help_screen(entries(5));
    EXPECT_EQ(script::presents(), 2);

    script::reset();
    add_frames({{}, {KEY_ESC}, {KEY_ESC}, {KEY_ESC}, {}});
    run_help_screen(entries(5));
    EXPECT_EQ(script::presents(), 4);  // the last three while Escape is down
    EXPECT_EQ(script::frame_index(), 4);
}

TEST_F(HelpScreen, ArrowsScrollALineAndPageKeysAPageOncePerPressWithinTheList) {
    constexpr int n = 100;
    std::vector<int> firsts;
    script::on_present([&](int, BITMAP* b) { firsts.push_back(first_shown(b, n)); });
    add_frames({{KEY_UP}, {KEY_DOWN}, {KEY_DOWN}, {}, {KEY_DOWN}, {KEY_PGDN}, {}, {KEY_PGDN}, {},
                {KEY_PGDN}, {}, {KEY_PGDN}, {}, {KEY_DOWN}, {}, {KEY_UP}, {}, {KEY_PGUP}, {KEY_ESC}, {}});
    run_help_screen(entries(n));
    const std::vector<int> want = {0, 1, 1, 1, 2, 25, 25, 48, 48, 71, 71, 77, 77, 77, 77, 76, 76, 53,
                                   53};  // the last while Escape is down
    EXPECT_EQ(firsts, want);
}

TEST_F(HelpScreen, AListShorterThanAPageDoesNotScroll) {
    add_frames({{KEY_DOWN}, {}, {KEY_PGDN}, {}, {KEY_DOWN}, {KEY_F1}});
    run_help_screen(entries(3));
    EXPECT_EQ(first_shown(buffer, 3), 0);
    EXPECT_TRUE(shows(buffer, "1-3/3", 316 - 5 * 8, 2, kPanelColour));
}
