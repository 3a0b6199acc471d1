#include <gtest/gtest.h>

#include "map/tile_flips.h"
#include "platform/display.h"
#include "render/map_view.h"
#include "render/rule_layer_view.h"
#include "render/value_colour.h"
#include "tests/support/test_display.h"

namespace {

class RuleLayerView : public DisplayTest {
protected:
    TileMap map;
    void SetUp() override {
        DisplayTest::SetUp();
        clear_to_color(buffer, kBackground);
        map.stack.push_back(Layer());
        map.stack.back().kind = LayerKind::IntGrid;
        map.stack.back().values.assign(size_t(map.width) * size_t(map.height), 0);
    }
    Layer& grid() { return map.stack.back(); }
    // The sheet's pixel of `tile` as the view shows it over the background.
    static int shown(int tile, int dx, int dy) {
        const int p = sheet_pixel(tile, dx, dy);
        return p == kTransparent ? kBackground : p;
    }
};

}  // namespace

// Tiles laid in drawing order, each with its flips and off the grid where it lies so, the later
// over the earlier; a tile layer of empty cells beneath changes nothing.
TEST_F(RuleLayerView, OutputTilesLieAtTheirPixelsWithTheirFlipsInOrder) {
    grid().output = {{3, 5, 21, kFlipHorizontal, 1, 0, 0}, {11, 5, 40, 0, 1, 0, 0}};
    draw_layers(buffer, map, tile_sheet(), 0, 0);
    for (int dy = 0; dy < 16; ++dy)
        for (int dx = 0; dx < 16; ++dx) {
            const int x = 3 + dx, y = 5 + dy;
            const int second = x >= 11 ? shown(40, x - 11, dy) : kBackground;
            const int want = second != kBackground ? second : shown(21, 15 - dx, dy);
            ASSERT_EQ(pixel(x, y), want) << x << "," << y;
        }
    EXPECT_EQ(pixel(2, 5), kBackground);
    EXPECT_EQ(pixel(3, 4), kBackground);
}

// Alpha below 1: the tile's pixels where the dither shows that share, the rest left as they were.
TEST_F(RuleLayerView, AFadedTileShowsThroughTheDither) {
    grid().output = {{16, 16, 21, 0, 0.5f, 0, 0}};
    draw_layers(buffer, map, tile_sheet(), 0, 0);
    int drawn = 0;
    for (int dy = 0; dy < 16; ++dy)
        for (int dx = 0; dx < 16; ++dx) {
            const bool shows = dither_shows(0.5f, 16 + dx, 16 + dy);
            ASSERT_EQ(pixel(16 + dx, 16 + dy), shows ? shown(21, dx, dy) : kBackground);
            drawn += shows;
        }
    EXPECT_EQ(drawn, 128);
}

// A grid's values as their colours' nearest palette entries over half of each cell, shown
// only when asked; a hidden grid draws nothing.
TEST_F(RuleLayerView, ValuesShowAsTheirColoursWhenAsked) {
    RuleLayers rules(1);
    rules[0].name = "ground";
    rules[0].values = {{7, "wall", 0xfc0000, 0}};
    grid().rules = "ground";
    grid().values[size_t(2 + 1 * map.width)] = 7;
    const int red = value_colour(editor_palette(), 0xfc0000);
    const struct {
        bool values, visible;
    } cases[] = {{true, true}, {false, true}, {true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.values << c.visible);
        clear_to_color(buffer, kBackground);
        grid().visible = c.visible;
        draw_layers(buffer, map, tile_sheet(), 0, 0, 1, GridLook{&rules, editor_palette(), c.values});
        for (int y = 16; y < 32; ++y)
            for (int x = 32; x < 48; ++x)
                ASSERT_EQ(pixel(x, y), c.values && c.visible && dither_shows(0.5f, x, y) ? red : kBackground);
        EXPECT_EQ(pixel(31, 16), kBackground);
    }
}
