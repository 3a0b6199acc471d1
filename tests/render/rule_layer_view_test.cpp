#include <gtest/gtest.h>

#include <random>
#include <tuple>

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

// Kept by chunks, the view draws what the whole list draws, pixel for pixel, wherever it lies
// and however zoomed: tiles moved off their cells or into a neighbour's chunk included.
TEST_F(RuleLayerView, ChunksDrawWhatTheirWholeListDraws) {
    std::mt19937 rng(77);
    RuleChunks k;
    k.width = map.width, k.height = map.height;
    k.chunks.resize(size_t(k.across()) * size_t(k.down()));
    for (int32_t cell = 0; cell < map.width * map.height; cell += 1 + int32_t(rng() % 5)) {
        const int32_t cx = cell % map.width, cy = cell / map.width;
        RuleChunk& c = k.chunks[size_t(cy / kRuleChunkSide * k.across() + cx / kRuleChunkSide)];
        for (uint32_t rank = uint32_t(rng() % 2); rank < 3; rank += 1 + uint32_t(rng() % 2)) {
            AutoTile t{cx * 16 + int32_t(rng() % 61) - 30, cy * 16 + int32_t(rng() % 61) - 30, int32_t(rng() % 400),
                       uint8_t(rng() % 2 ? kFlipHorizontal : 0), 1, int32_t(rank), cell};
            k.reach = std::max(k.reach, 30 + 16);
            c.tiles.push_back(t);
            c.ranks.push_back({rank, uint32_t(c.tiles.size() - 1)});
        }
    }
    // The ranks of each chunk rising, each its tiles in cell order.
    for (RuleChunk& c : k.chunks) {
        std::vector<AutoTile> sorted;
        c.ranks.clear();
        for (uint32_t rank = 0; rank < 3; ++rank) {
            const size_t first = sorted.size();
            for (const AutoTile& t : c.tiles)
                if (uint32_t(t.rule) == rank) sorted.push_back(t);
            if (sorted.size() > first) c.ranks.push_back({rank, uint32_t(first)});
        }
        c.tiles = sorted;
    }
    const std::vector<AutoTile> flat = flat_rule_tiles(k);
    ASSERT_GT(flat.size(), 500u);
    for (const auto& [sx, sy, zoom] : {std::tuple{0, 0, 1}, {300, 170, 1}, {-40, 500, 2}, {8, 8, 4}, {700, 700, 1}}) {
        SCOPED_TRACE(testing::Message() << sx << "," << sy << " zoom " << zoom);
        grid().chunks = k;
        grid().output.clear();
        clear_to_color(buffer, kBackground);
        draw_layers(buffer, map, tile_sheet(), sx, sy, zoom);
        BITMAP* chunked = create_bitmap_ex(8, buffer->w, buffer->h);
        blit(buffer, chunked, 0, 0, 0, 0, buffer->w, buffer->h);
        grid().chunks = RuleChunks();
        grid().output = flat;
        clear_to_color(buffer, kBackground);
        draw_layers(buffer, map, tile_sheet(), sx, sy, zoom);
        int differ = 0;
        for (int y = 0; y < buffer->h; ++y)
            for (int x = 0; x < buffer->w; ++x) differ += getpixel(buffer, x, y) != getpixel(chunked, x, y);
        destroy_bitmap(chunked);
        EXPECT_EQ(differ, 0);
    }
}
