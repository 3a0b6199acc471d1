#include <gtest/gtest.h>

#include <vector>

#include "platform/platform.h"
#include "tests/support/scripted_platform.h"
#include "tests/support/test_display.h"
#include "ui/mouse_clicks.h"

namespace {

class MouseClicks : public ::testing::Test {
protected:
    void SetUp() override { reset_globals(); }
    void TearDown() override { reset_globals(); }

    // One poll per scripted frame, the event cleared after each as the screen loops do;
    // returns the 1-based polls that raised a click.
    std::vector<int> clicks_for(const std::vector<int>& buttons) {
        for (int b : buttons) script::mouse(10, 10, b);
        std::vector<int> polls;
        for (size_t i = 0; i < buttons.size(); ++i) {
            poll_mouse_clicks();
            if (mouse_clicks.clicked) polls.push_back(int(i) + 1);
            end_frame_clicks();
            platform::present(nullptr, false);
        }
        return polls;
    }
};

}  // namespace

TEST_F(MouseClicks, ClickEventsOfButtonSequences) {
    struct Case {
        std::vector<int> buttons;  // mouse_b per poll
        std::vector<int> clicks;   // polls that raise the event
    };
    const Case cases[] = {
        {{1, 0}, {}},                            // seen down once from rest: the release adopts up
        {{1, 1, 1, 0}, {4}},
        {{1, 1, 0, 1, 0, 1, 0}, {3, 5, 7}},      // later presses count though seen once each
        {{0, 0, 0}, {}},
        {{2, 2, 2, 0}, {}},                      // the right button never clicks
        {{2, 2, 0, 2, 2, 0}, {}},
        {{3, 3, 2}, {3}},                        // left with right held counts as left
    };
    for (const Case& c : cases) {
        reset_globals();
        EXPECT_EQ(clicks_for(c.buttons), c.clicks) << "sequence of " << c.buttons.size();
    }
}

TEST_F(MouseClicks, ResetAdoptsTheCurrentLevelAndDropsTheEvent) {
    // Pressed before the reset: the first poll that sees it up clicks.
    script::mouse(10, 10, 1);
    script::mouse(10, 10, 0);
    mouse_clicks.clicked = true;  // a stale event
    reset_mouse_clicks();
    EXPECT_FALSE(mouse_clicks.clicked);
    EXPECT_TRUE(mouse_clicks.prev_down);
    EXPECT_FALSE(mouse_clicks.down);  // left alone
    platform::present(nullptr, false);
    poll_mouse_clicks();
    EXPECT_TRUE(mouse_clicks.clicked);

    // Released before the reset: the press that was adopted raises nothing.
    reset_globals();
    script::mouse(10, 10, 1, 2);
    script::mouse(10, 10, 0);
    poll_mouse_clicks();
    platform::present(nullptr, false);
    poll_mouse_clicks();
    platform::present(nullptr, false);
    ASSERT_TRUE(mouse_clicks.prev_down);
    reset_mouse_clicks();
    EXPECT_FALSE(mouse_clicks.prev_down);
    EXPECT_TRUE(mouse_clicks.down);  // both left alone
    EXPECT_FALSE(mouse_clicks.changed);
    poll_mouse_clicks();
    EXPECT_FALSE(mouse_clicks.clicked);
}

TEST_F(MouseClicks, HeldAndClickedTestsIncludeEveryEdge) {
    // Rectangle: top 10, bottom 20, left 30, right 40.
    struct Case {
        int x, y, b;
        int held;
        bool inside;
    };
    const Case cases[] = {
        {30, 10, 1, 1, true},  {40, 20, 1, 1, true},  {30, 20, 2, 2, true},  {40, 10, 3, 1, true},
        {35, 15, 0, 0, true},  {29, 15, 1, 0, false}, {41, 15, 1, 0, false}, {35, 9, 1, 0, false},
        {35, 21, 2, 0, false}, {-1, -1, 1, 0, false},
    };
    for (const Case& c : cases) {
        script::reset();
        script::mouse(c.x, c.y, c.b);
        EXPECT_EQ(mouse_held_in(10, 20, 30, 40), c.held) << c.x << "," << c.y << " b" << c.b;
        mouse_clicks.clicked = true;
        EXPECT_EQ(mouse_clicked_in(10, 20, 30, 40), c.inside) << c.x << "," << c.y;
        mouse_clicks.clicked = false;
        EXPECT_FALSE(mouse_clicked_in(10, 20, 30, 40));
    }
}
