#include <gtest/gtest.h>

#include "edit/layers_command.h"
#include "edit/map_edit.h"
#include "tests/support/editor_fixture.h"

namespace {

// The layers screen's buttons, down its right side.
constexpr int kButtonX = 260;
int button_y(int i) { return 14 + i * 20 + 8; }
enum { kAddTiles, kAddObjects, kRemove, kRename, kUp, kDown, kShow, kClose };
int row_y(int row) { return 14 + row * 11 + 5; }  // rows top down

class LayersCommand : public EditorTest {};

}  // namespace

// L opens the screen on the current layer; what it adds becomes current, and one undo each.
TEST_F(LayersCommand, LAddsALayerAboveTheCurrentOneAndMakesItCurrent) {
    hold({KEY_L});
    click(kButtonX, button_y(kAddTiles));
    click(kButtonX, button_y(kClose));
    mouse(0, 0, 0);
    run();
    ASSERT_EQ(doc.map.layers, 3);
    EXPECT_EQ(doc.map.stack[1].name, "Tile Layer 3");
    EXPECT_EQ(s.current_layer, 1);
    EXPECT_TRUE(undo_edit(doc));
    EXPECT_EQ(doc.map.layers, 2);
}

// An object layer chosen there takes the next object placed.
TEST_F(LayersCommand, AnObjectLayerChosenTakesTheNewObjects) {
    doc.map.stack.push_back(object_layer("low"));
    doc.map.stack.push_back(object_layer("high"));
    hold({KEY_L});
    click(100, row_y(0));  // "high", the top row
    click(kButtonX, button_y(kClose));
    mouse(0, 0, 0);
    run();
    EXPECT_EQ(s.current_object_layer, 1);
    EXPECT_GT(place_object(doc, MapObject(), s.current_object_layer), 0);
    EXPECT_EQ(doc.map.stack[3].objects.size(), 1u);
    EXPECT_EQ(s.current_layer, 0);
}
