/*
 * Checks the tiled profile's object dialog in two ways. It draws the dialog for a set of fields
 * with two properties and inspects the last frame presented. It also clicks the dialog's boxes and
 * reads the edits handed to the change callback. The fixture copies each presented frame into last
 * and appends each edit to changes. run queues a click on Close after the test's own input, so the
 * dialog closes once that input is used.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/display.h"
#include "tests/support/test_display.h"
#include "ui/object_dialog.h"

namespace {

// The tiled profile's object dialog: its rows of boxes, and the property list's columns.
constexpr int kNameRowY = 14, kClassRowY = 32, kRowH = 15;  // a button's outline, both edges
// List rows start at y 62, 14 apart. Each row's boxes span y0..y0 + 12, leaving one background
// line between rows.
constexpr int kListTop = 62, kListRowH = 14;
struct Column {
    int x0, x1;
};
// Columns are three pixels apart; the gaps at 99..101 and 156..158 are checked to be background
// below.
constexpr Column kName = {5, 98}, kType = {102, 155}, kValue = {159, 300}, kRemove = {304, 315};

class ObjectDialog : public DisplayTest {
protected:
    std::vector<ObjectFields> changes;  // every edit handed out
    BITMAP* last = nullptr;             // the last frame presented
    void SetUp() override {
        DisplayTest::SetUp();
        last = create_bitmap_ex(8, kScreenW, kScreenH);
        // Overwritten on every present, so once the dialog closes, last holds its final frame.
        script::on_present([this](int, BITMAP* b) { blit(b, last, 0, 0, 0, 0, kScreenW, kScreenH); });
    }
    void TearDown() override {
        destroy_bitmap(last);
        DisplayTest::TearDown();
    }
    void run(const ObjectFields& fields) {
        // Inside the Close button at x 265..315, y 220..236; it is queued after the test's own
        // input, so it acts last.
        script::click(290, 228);  // Close
        run_object_dialog("Object 7", true, fields, [this](const ObjectFields& f) { changes.push_back(f); },
                          KeyProfile::tiled);
    }
    // `text` at the left of a box's text, in the middle of rows y0..y1.
    void expect_in_box(const char* text, int x0, int y0, int y1, int fill) {
        // Vertical centring for the 8-pixel font: rows 62..74 are 13 tall, and (13 - 8) / 2 puts
        // the text at y 64.
        expect_text(last, text, x0 + 3, y0 + (y1 - y0 + 1 - 8) / 2, fill);
    }
};

// Name and class are empty; there is one filled string property and one whose every field is
// empty.
const ObjectFields kFields = {"", "", {{"music", PropertyType::String, "meadow.ogg"}, {"", PropertyType::String, ""}}};

}  // namespace

TEST_F(ObjectDialog, TheTiledProfileBoxesEveryFieldInColumnsAndAnEmptyOneShowsAsAnEmptyBox) {
    run(kFields);
    for (int y : {kNameRowY, kClassRowY}) {
        EXPECT_TRUE(outlined_box(last, 5, y, 55, y + kRowH - 1, kPanelColour)) << y;
        EXPECT_TRUE(outlined_box(last, 59, y, 315, y + kRowH - 1, kBackground)) << y;  // empty
    }
    expect_text(last, "Name", 30 - 16, kNameRowY + 3, kPanelColour);  // centred in 5..55
    expect_text(last, "Class", 30 - 20, kClassRowY + 3, kPanelColour);
    // Column headers sit 11 above the list, at y 51.
    expect_text(last, "Name", kName.x0 + 3, kListTop - 11, kBackground);
    expect_text(last, "Type", kType.x0 + 3, kListTop - 11, kBackground);
    expect_text(last, "Value", kValue.x0 + 3, kListTop - 11, kBackground);

    for (int r : {0, 1}) {
        SCOPED_TRACE(r);
        const int y0 = kListTop + r * kListRowH, y1 = y0 + kListRowH - 2;
        EXPECT_TRUE(outlined_box(last, kName.x0, y0, kName.x1, y1, kBackground));
        EXPECT_TRUE(outlined_box(last, kType.x0, y0, kType.x1, y1, kPanelColour));
        EXPECT_TRUE(outlined_box(last, kValue.x0, y0, kValue.x1, y1, kBackground));
        EXPECT_TRUE(outlined_box(last, kRemove.x0, y0, kRemove.x1, y1, kPanelColour));
        expect_in_box("string", kType.x0, y0, y1, kPanelColour);
        for (int y = y0; y <= y1; ++y)  // the columns apart
            for (int x : {kName.x1 + 1, kType.x0 - 1, kType.x1 + 1, kValue.x0 - 1})
                EXPECT_EQ(getpixel(last, x, y), kBackground) << x << "," << y;
    }
    const int y0 = kListTop, y1 = y0 + kListRowH - 2;
    expect_in_box("music", kName.x0, y0, y1, kBackground);
    expect_in_box("meadow.ogg", kValue.x0, y0, y1, kBackground);
    const int e0 = kListTop + kListRowH, e1 = e0 + kListRowH - 2;  // the empty property's boxes
    // Only background inside the empty property's name and value boxes: an empty field draws
    // nothing.
    for (const Column& c : {kName, kValue})
        for (int y = e0 + 1; y < e1; ++y)
            for (int x = c.x0 + 1; x < c.x1; ++x) ASSERT_EQ(getpixel(last, x, y), kBackground) << x << "," << y;

    const struct { int x0, x1; const char* label; } buttons[] = {
        {5, 55, "Add"}, {100, 140, "Up"}, {150, 190, "Down"}, {265, 315, "Close"}};
    for (const auto& b : buttons) {
        EXPECT_TRUE(outlined_box(last, b.x0, 220, b.x1, 236, kPanelColour)) << b.label;
        // Each label is centred on its box, 4 pixels left per character; Close starts at 290 - 20
        // = 270.
        expect_text(last, b.label, (b.x0 + b.x1) / 2 - 4 * int(std::strlen(b.label)), 224, kPanelColour);
    }
}

TEST_F(ObjectDialog, TheTiledProfilesClicksLandOnTheBoxesDrawn) {
    const struct { int x, y; PropertyType type; size_t properties; } cases[] = {
        {150, kListTop + 5, PropertyType::Int, 2},              // the type's box, past the classic's 136
        {kRemove.x0, kListTop + kListRowH + 12, PropertyType::String, 1},  // the second row's x
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        // Each case starts from a fresh script, and the present hook is set again after the reset
        // so last keeps updating.
        changes.clear();
        script::reset();
        script::on_present([this](int, BITMAP* b) { blit(b, last, 0, 0, 0, 0, kScreenW, kScreenH); });
        script::click(c.x, c.y);
        run(kFields);
        // One edit per case. The type click turns the first property to Int. The click on the
        // second row's remove box, at its bottom line y 88, drops that row and keeps music first.
        ASSERT_EQ(changes.size(), 1u);
        EXPECT_EQ(changes[0].properties.size(), c.properties);
        EXPECT_EQ(changes[0].properties[0].type, c.type);
    }
}
