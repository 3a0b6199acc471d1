/*
 * Checks Button against a scripted mouse and a test display. A press inside whose release comes
 * outside raises the global mouse_clicks event but not the button's click. The hit area includes
 * both edges x + w and y + h, and held() reports the scripted value over it. draw() fills the
 * button, outlines it in ink and centres a label cut to 11 characters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/display.h"
#include "tests/support/scripted_platform.h"
#include "tests/support/test_display.h"
#include "ui/button.h"
#include "ui/mouse_clicks.h"

namespace {

constexpr int kOutside = 7;  // buffer colour around the button

class ButtonTest : public DisplayTest {
protected:
    Button tile;  // the toolbar's Tile button
    void SetUp() override {
        DisplayTest::SetUp();
        // Covers x 247 to 284 and y 78 to 95, both ends included, as the hit cases below check.
        tile.init(247, 78, 37, 17, "Tile");
    }

    // Every pixel from (x0, y0) to (x1, y1): `text` in ink with its top-left corner at
    // (tx, ty) over the button's outline and fill, and kOutside beyond the button.
    void expect_drawn(const Button& b, const std::string& text, int tx, int ty, int x0, int y0, int x1,
                      int y1) {
        const int len = int(text.size()) * 8;
        // Built-in glyphs are 8 by 8; the width is kept at least 1 for an empty label.
        BITMAP* glyphs = create_bitmap(std::max(len, 1), 8);
        clear_to_color(glyphs, 0);
        // Glyph pixels take colour 1 over 0, and -1 leaves the background alone, so getpixel == 1
        // marks ink.
        textout_ex(glyphs, font, text.c_str(), 0, 0, 1, -1);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const bool glyph = x >= tx && x < tx + len && y >= ty && y < ty + 8 &&
                                   getpixel(glyphs, x - tx, y - ty) == 1;
                const bool inside = x >= b.x && x <= b.x + b.w && y >= b.y && y <= b.y + b.h;
                const bool edge = inside && (x == b.x || x == b.x + b.w || y == b.y || y == b.y + b.h);
                // Ink wins over the fill, and the fill over the outside colour.
                const int want = glyph || edge ? kInk : inside ? b.colour : kOutside;
                ASSERT_EQ(pixel(x, y), want) << "at " << x << "," << y;
            }
        destroy_bitmap(glyphs);
    }
};

}  // namespace

TEST_F(ButtonTest, ReleaseOutsideRaisesTheEventButNotTheButtonClick) {
    script::mouse(260, 85, 1, 2);
    // Released at x 300, past the button's right edge at 284.
    script::mouse(300, 85, 0);
    for (int poll = 1; poll <= 3; ++poll) {
        poll_mouse_clicks();
        // The event rises only on the third poll; the button's click never does.
        EXPECT_EQ(mouse_clicks.clicked, poll == 3);
        EXPECT_FALSE(tile.clicked()) << "poll " << poll;
        if (poll < 3) present_buffer();
    }
}

TEST_F(ButtonTest, CoversItsRectangleWithBothEdgesInside) {
    struct Case {
        int x, y;
        bool inside;
    };
    const Case cases[] = {
        {284, 95, true}, {247, 78, true}, {284, 78, true}, {247, 95, true}, {265, 86, true},
        {285, 95, false}, {284, 96, false}, {246, 78, false}, {247, 77, false},
    };
    for (const Case& c : cases) {
        script::reset();
        script::mouse(c.x, c.y, 1);
        // Set directly so that clicked() depends only on where the pointer is.
        mouse_clicks.clicked = true;
        EXPECT_EQ(tile.clicked(), c.inside) << c.x << "," << c.y;
        EXPECT_EQ(tile.held(), c.inside ? 1 : 0) << c.x << "," << c.y;
        script::reset();
        script::mouse(c.x, c.y, 2);
        EXPECT_EQ(tile.held(), c.inside ? 2 : 0) << c.x << "," << c.y;
    }
}

TEST_F(ButtonTest, DrawsFillOutlineAndCentredLabel) {
    struct Case {
        int x, y, w, h, colour;
        const char* label;
        const char* shown;
    };
    const Case cases[] = {
        {247, 78, 37, 17, kPanelColour, "Tile", "Tile"},
        {50, 195, 68, 17, kBackground, "Eye Drop", "Eye Drop"},
        {100, 220, 10, 17, kPanelColour, "S", "S"},
        {280, 210, 10, 10, kPanelColour, "", ""},
        {20, 40, 101, 30, 42, "ABCDEFGHIJK", "ABCDEFGHIJK"},
        {247, 78, 37, 17, 42, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGHIJK"},  // cut at 11
    };
    for (const Case& c : cases) {
        Button b;
        b.colour = c.colour;
        b.init(c.x, c.y, c.w, c.h, c.label);
        ASSERT_EQ(b.colour, c.colour) << "init keeps the colour";
        ASSERT_STREQ(b.label, c.shown);
        clear_to_color(buffer, kOutside);
        b.draw(buffer);
        const int len = int(std::strlen(c.shown)) * 8;
        // For "Tile": len 32, tx = 247 + 18 - 16 = 249, ty = 78 + 8 = 86.
        const int tx = c.x + c.w / 2 - len / 2, ty = c.y + c.h / 2;
        // The window takes in the button and the text plus 2 pixels, clamped to the screen; the
        // 26-letter label cut to 11 has len 88 and tx 221, so x runs from 219 to 311.
        expect_drawn(b, c.shown, tx, ty, std::max(0, std::min(c.x, tx) - 2), c.y - 2,
                     std::min(kScreenW - 1, std::max(c.x + c.w, tx + len) + 2), c.y + c.h + 2);
    }
}
