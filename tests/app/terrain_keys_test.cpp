// G and the terrain tool through the editor's frames: the picker opens once per press, a
// click chooses, Escape leaves the choice and returns only once it is up; the tool paints
// corners in one undo step a stroke.
#include <gtest/gtest.h>

#include "app/editor.h"
#include "edit/editor_state.h"
#include "edit/map_edit.h"
#include "platform/platform.h"
#include "tests/support/editor_fixture.h"

namespace {

constexpr int kEntryX = 60;
int entry_y(int i) { return 14 + 18 * i + 8; }  // the picker's entries, 18 pixels apart

class TerrainKeys : public EditorTest {
protected:
    void choose(int entry) {
        hold({KEY_G});
        hold({KEY_G});  // still held when the picker is left: no second picker
        click(kEntryX, entry_y(entry));
        mouse(kParkX, kParkY, 0, 2);
    }
    static constexpr int kParkX = 300, kParkY = 230;  // on the panel, off the view
    bool plain_dirt(int x, int y) {
        const int t = doc.map.cell(0, x, y).index;
        return t >= 15 && t <= 17;
    }
};

TEST_F(TerrainKeys, GThenAClickChoosesTheTerrainAndTheToolPaintsItsCornersAsOneStep) {
    ASSERT_EQ(doc.terrains.size(), 2u);
    choose(1);  // dirt, of grass and dirt
    run();
    EXPECT_EQ(s.tool, ToolMode::Terrain);
    EXPECT_EQ(s.terrain.set, 0);
    EXPECT_EQ(s.terrain.terrain, 2);

    mouse(32, 32, 1, 3);  // grid point (2, 2), then along to (4, 2)
    mouse(64, 32, 1, 2);
    mouse(64, 32, 0, 1);
    run();
    for (int x = 1; x <= 4; ++x)
        for (int y = 1; y <= 2; ++y) EXPECT_TRUE(plain_dirt(x, y)) << x << "," << y;
    EXPECT_EQ(doc.map.cell(0, 0, 1).index, -1);
    EXPECT_EQ(doc.history.done(), 1);

    mouse(48, 32, 2, 2);  // the right button: grass, the set's first terrain, at (3, 2)
    mouse(48, 32, 0, 1);
    run();
    EXPECT_EQ(doc.map.cell(0, 2, 1).index, 247);  // grass at its bottom-right corner only
    EXPECT_EQ(doc.map.cell(0, 3, 2).index, 244);  // grass at its top-left only
    EXPECT_EQ(doc.history.done(), 2);
    ASSERT_TRUE(undo_edit(doc));
    EXPECT_TRUE(plain_dirt(2, 1));
}

TEST_F(TerrainKeys, EscapeLeavesTheChoiceAndReturnsOnlyOnceItIsUp) {
    hold({KEY_G});
    hold({KEY_ESC});
    hold({KEY_ESC});
    hold({KEY_ESC});
    mouse(kParkX, kParkY, 0, 2);
    run_editor_frame(s, doc);  // the picker runs inside it
    EXPECT_FALSE(platform::key_held(KEY_ESC));  // what the frame loop sees next
    EXPECT_GE(script::frame_index(), 4);
    EXPECT_EQ(s.tool, ToolMode::Draw);
    EXPECT_EQ(s.terrain.terrain, 1);
}

TEST_F(TerrainKeys, WithNoTerrainsForTheTileSizeTheTitleSaysSoAndNoPickerOpens) {
    doc.map.tile_size = 32;
    hold({KEY_G});
    run();
    EXPECT_EQ(script::presents(), 1);  // the editor's own frame only
    EXPECT_EQ(s.title.result, "no terrains for 32-pixel tiles");
    EXPECT_EQ(s.tool, ToolMode::Draw);
}

}  // namespace
