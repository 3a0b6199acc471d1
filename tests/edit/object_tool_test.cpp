// The object tool, its keys and its dialog, driven frame by frame like a user.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/editor.h"
#include "edit/editor_state.h"
#include "edit/layer_edit.h"
#include "edit/map_edit.h"
#include "map/map_file.h"
#include "render/object_view.h"
#include "tests/support/editor_fixture.h"
#include "tests/support/object_maps.h"
#include "ui/text_entry.h"

namespace {

constexpr int kCtrl = KEY_LCONTROL;

class ObjectToolTest : public EditorTest {
protected:
    // A frame with the mouse at (x, y), buttons b, `keys` held and `presses` queued.
    void frame(int x, int y, int b, std::vector<int> keys = {}, std::vector<int> presses = {}) {
        InputFrame f;
        f.mouse_x = x, f.mouse_y = y, f.mouse_b = b;
        f.keys = std::move(keys);
        f.presses = std::move(presses);
        script::add(f);
        ++scripted;
    }
    void press_key(int key, std::vector<int> also = {}) {
        also.push_back(key);
        frame(300, 230, 0, also, {script::press_code(key, key == KEY_O ? 'o' : 0)});
        frame(300, 230, 0);
    }
    // Left button down at (x0, y0), through each point, up at the last.
    void drag(int x0, int y0, std::vector<std::pair<int, int>> path, std::vector<int> keys = {}) {
        frame(x0, y0, 1, keys);
        for (size_t i = 0; i < path.size(); ++i) frame(path[i].first, path[i].second, i + 1 < path.size() ? 1 : 0, keys);
    }
    // In a prompt: each character queued, then Enter.
    void type(const std::string& text) {
        std::vector<int> codes;
        for (char c : text) codes.push_back(script::press_code(KEY_A, c));
        frame(0, 0, 0, {}, codes);
        for (size_t i = 0; i < text.size() + 1; ++i) frame(0, 0, 0);
        frame(0, 0, 0, {KEY_ENTER});
        frame(0, 0, 0);
    }
    void dialog_click(int x, int y) {
        frame(x, y, 1);
        frame(x, y, 1);
        frame(x, y, 0);
    }
    const MapObject& only_object() {
        EXPECT_EQ(object_layers_of(doc.map).size(), 1u);
        return object_layer_at(doc.map, 0).objects.at(0);
    }
    void undo() {
        frame(300, 230, 0, {kCtrl, KEY_Z});
        frame(300, 230, 0, {kCtrl});
        run();
    }
};

TEST_F(ObjectToolTest, PlacesPointsRectanglesAndMovesThemEachOneStep) {
    const struct {
        const char* name;
        std::vector<int> keys;
        std::vector<std::pair<int, int>> path;  // from (20, 21)
        double x, y, w, h;
    } cases[] = {
        {"a click places a point at the cell's centre", {}, {{20, 21}}, 24, 24, 0, 0},
        {"moved within 4 pixels is still a click", {}, {{24, 17}}, 24, 24, 0, 0},
        {"with Shift the point is where the button went down", {KEY_LSHIFT}, {{22, 22}}, 20, 21, 0, 0},
        {"further, a rectangle snapped to the grid", {}, {{30, 30}, {60, 50}}, 16, 16, 48, 32},
        {"drawn up and left", {}, {{2, 60}}, 0, 16, 16, 48},
        {"with Shift not snapped", {KEY_RSHIFT}, {{60, 50}}, 20, 21, 40, 29},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        press_key(KEY_O);
        drag(20, 21, c.path, c.keys);
        run();
        EXPECT_EQ(s.tool, ToolMode::Object);
        ASSERT_EQ(object_layers_of(doc.map).size(), 1u);
        EXPECT_EQ(object_layer_at(doc.map, 0).name, "objects");
        const MapObject& o = only_object();
        EXPECT_EQ(o.id, 1);
        EXPECT_EQ(o.x, c.x);
        EXPECT_EQ(o.y, c.y);
        EXPECT_EQ(o.width, c.w);
        EXPECT_EQ(o.height, c.h);
        EXPECT_EQ(s.object_tool.selected, 1);
        undo();
        EXPECT_TRUE(object_layers_of(doc.map).empty());
        TearDown();
    }
}

TEST_F(ObjectToolTest, PressedOnAnObjectItSelectsAndMovesIt) {
    set_object_layers(doc.map, {object_layer("g", {test_object(5, 32, 32, 32, 16), test_object(9, 100, 100, 0, 0)})});
    const TileMap before = doc.map;
    press_key(KEY_O);
    drag(40, 40, {{50, 45}, {75, 60}, {75, 60}});  // by 35, 20: snapped to 64, 48
    run();
    EXPECT_EQ(s.object_tool.selected, 5);
    EXPECT_EQ(object_layer_at(doc.map, 0).objects[0].x, 64);
    EXPECT_EQ(object_layer_at(doc.map, 0).objects[0].y, 48);
    EXPECT_EQ(object_layer_at(doc.map, 0).objects.size(), 2u);
    drag(103, 97, {{103, 97}});  // a point within reach: selected, not moved, nothing placed
    run();
    EXPECT_EQ(s.object_tool.selected, 9);
    EXPECT_EQ(object_layer_at(doc.map, 0).objects.size(), 2u);
    undo();  // the whole move was one step
    EXPECT_TRUE(doc.map == before);
}

TEST_F(ObjectToolTest, DeleteRemovesTheSelectedObjectOncePerPress) {
    set_object_layers(doc.map, {object_layer("g", {test_object(5, 32, 32, 32, 16), test_object(9, 100, 100, 0, 0)})});
    const TileMap before = doc.map;
    press_key(KEY_O);
    drag(40, 40, {{40, 40}});
    frame(300, 230, 0, {KEY_DEL});
    frame(300, 230, 0, {KEY_DEL});
    frame(300, 230, 0, {KEY_DEL});
    run();
    ASSERT_EQ(object_layer_at(doc.map, 0).objects.size(), 1u);
    EXPECT_EQ(object_layer_at(doc.map, 0).objects[0].id, 9);
    EXPECT_EQ(s.object_tool.selected, 0);
    undo();
    EXPECT_TRUE(doc.map == before);
}

// A new object goes into the object layer chosen; once an undo takes that layer away, none is
// chosen and objects go where they went before, into the first.
TEST_F(ObjectToolTest, ANewObjectGoesIntoTheCurrentObjectLayer) {
    set_object_layers(doc.map, {object_layer("low"), object_layer("high")});
    ASSERT_EQ(add_layer(doc, LayerKind::Objects, doc.map.stack.size()), "");
    s.current_object_layer = 2;
    press_key(KEY_O);
    drag(20, 21, {{20, 21}});
    run();
    EXPECT_EQ(object_layer_at(doc.map, 2).objects.size(), 1u);
    undo();
    undo();
    EXPECT_EQ(object_layers_of(doc.map).size(), 2u);
    EXPECT_EQ(s.current_object_layer, -1);
    s.current_object_layer = 1;
    drag(20, 21, {{20, 21}});
    run();
    EXPECT_EQ(object_layer_at(doc.map, 1).objects.size(), 1u);
    s.current_object_layer = -1;
    drag(100, 100, {{100, 100}});
    run();
    EXPECT_EQ(object_layer_at(doc.map, 0).objects.size(), 1u);
}

TEST_F(ObjectToolTest, ClearAndResizeKeepObjectsAtTheirPixels) {
    doc.map = with_objects(doc.map);
    doc.map.tiles[3].index = 4;
    const TileMap before = doc.map;
    clear_map(doc);
    EXPECT_EQ(object_layers_of(doc.map), object_layers_of(before));
    ASSERT_TRUE(resize_map(doc, 1, 3, 2));  // objects past the new edge stay
    EXPECT_EQ(object_layers_of(doc.map), object_layers_of(before));
    EXPECT_EQ(doc.map.properties, before.properties);
    EXPECT_TRUE(undo_edit(doc));
    EXPECT_TRUE(undo_edit(doc));
    EXPECT_TRUE(doc.map == before);
}

// Enter with an object selected opens its dialog on the press; there the name, a property,
// its type and its value are set, each one step, and nothing typed in the editor leaks in.
TEST_F(ObjectToolTest, EnterOpensTheDialogWhereEachEditIsOneStep) {
    std::strcpy(entry_text, "level.map");
    press_key(KEY_O);
    drag(20, 21, {{20, 21}});
    frame(300, 230, 0, {KEY_Q}, {script::press_code(KEY_Q, 'q')});  // queued, as any key is
    frame(300, 230, 0, {KEY_ENTER}, {script::press_code(KEY_ENTER, '\r')});
    dialog_click(30, 20);   // Name
    type("spawn");
    dialog_click(30, 227);  // Add
    dialog_click(110, 54);  // its type: string to int
    dialog_click(200, 54);  // its value
    type("42");
    dialog_click(200, 54);  // a value that is no int is refused
    type("x");
    dialog_click(290, 227);  // Close
    frame(300, 230, 0);
    run();
    const MapObject& o = only_object();
    EXPECT_EQ(o.name, "spawn");
    ASSERT_EQ(o.properties.size(), 1u);
    EXPECT_EQ(o.properties[0].name, "");
    EXPECT_EQ(o.properties[0].type, PropertyType::Int);
    EXPECT_EQ(o.properties[0].value, "42");
    EXPECT_STREQ(entry_text, "level.map");  // the dialog's prompts have their own text
    undo();
    EXPECT_EQ(only_object().properties.at(0).value, "0");  // an int that was a string: 0
    undo();
    EXPECT_EQ(only_object().properties.at(0).type, PropertyType::String);
    undo();
    EXPECT_TRUE(only_object().properties.empty());
    EXPECT_EQ(only_object().name, "spawn");
    undo();
    EXPECT_EQ(only_object().name, "");
}

TEST_F(ObjectToolTest, EnterStillHeldAfterAPromptOpensNoDialog) {
    press_key(KEY_O);
    drag(20, 21, {{20, 21}});
    frame(300, 230, 0, {kCtrl, KEY_S});
    frame(300, 230, 0, {KEY_ENTER});  // ends the file name prompt
    frame(300, 230, 0, {KEY_ENTER});  // the editor sees it held: no press
    frame(300, 230, 0, {KEY_ENTER});
    frame(300, 230, 0);
    run();  // a dialog would outlast the script and fail the test
    EXPECT_EQ(only_object().id, 1);
}

TEST_F(ObjectToolTest, ShiftOEditsTheMapsProperties) {
    frame(300, 230, 0, {KEY_LSHIFT, KEY_O});
    dialog_click(30, 227);  // Add, at the top of the list: the map's list has no name
    dialog_click(200, 24);
    type("night");
    dialog_click(290, 227);
    frame(300, 230, 0);
    run();
    ASSERT_EQ(doc.map.properties.size(), 1u);
    EXPECT_EQ(doc.map.properties[0].value, "night");
    EXPECT_EQ(s.tool, ToolMode::Draw);
    undo();
    undo();
    EXPECT_TRUE(doc.map.properties.empty());
}

// Typed in the dialog with no prompt open, keys go nowhere; Escape cancels a prompt.
TEST_F(ObjectToolTest, InTheTiledProfileTheDialogDropsKeysTypedOutsideAPromptAndEscapeCancelsOne) {
    s.keys = KeyProfile::tiled;
    const auto codes = [](const std::string& text) {
        std::vector<int> out;
        for (char c : text) out.push_back(script::press_code(KEY_A, c));
        return out;
    };
    frame(300, 230, 0, {KEY_LSHIFT, KEY_O});
    dialog_click(30, 227);                 // Add
    frame(0, 0, 0, {}, codes("speed"));    // typed with no prompt open
    frame(0, 0, 0);
    dialog_click(40, 24);                  // the property's name
    frame(0, 0, 0, {KEY_ENTER});
    frame(0, 0, 0);
    dialog_click(200, 24);                 // its value
    frame(0, 0, 0, {}, codes("fast"));
    frame(0, 0, 0, {KEY_ESC});
    frame(0, 0, 0);
    dialog_click(290, 227);                // Close
    frame(300, 230, 0);
    run();
    ASSERT_EQ(doc.map.properties.size(), 1u);
    EXPECT_EQ(doc.map.properties[0].name, "");
    EXPECT_EQ(doc.map.properties[0].value, "");
    EXPECT_EQ(doc.history.size(), 1u);     // the Add alone
    EXPECT_EQ(script::queued(), 0);
}

TEST_F(ObjectToolTest, ObjectsAreDrawnOnlyWhenThereAreSome) {
    for (int i = 0; i < 3; ++i) frame(300, 230, 0);
    run_editor_frame(s, doc);
    BITMAP* without = create_bitmap(kScreenW, kScreenH);
    blit(buffer, without, 0, 0, 0, 0, kScreenW, kScreenH);
    set_object_layers(doc.map, {object_layer("g", {test_object(1, 40, 40, 0, 0), test_object(2, 100, 20, 30, 20)})});
    run_editor_frame(s, doc);
    EXPECT_EQ(getpixel(buffer, 40, 40), kInk);          // the cross
    EXPECT_EQ(getpixel(buffer, 40 + kPointArm, 40), kInk);
    EXPECT_EQ(getpixel(buffer, 115, 20), kInk);         // the rectangle's top edge
    set_object_layers(doc.map, {});
    run_editor_frame(s, doc);
    int differing = 0;
    for (int y = 0; y < kScreenH; ++y)
        for (int x = 0; x < kScreenW; ++x) differing += getpixel(buffer, x, y) != getpixel(without, x, y);
    EXPECT_EQ(differing, 0);
    destroy_bitmap(without);
}

}  // namespace
