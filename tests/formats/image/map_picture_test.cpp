// The map picture: flipped cells drawn as the model places a flipped tile's pixels, and which
// layers it draws.
#include "formats/image/map_picture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Tile side in pixels, shared by the sheet art and the map.
constexpr int kTs = 8;

// Tile 0 with a pixel of its own at each place; tile 1 one colour.
TileArt art() {
    TileArt sheet;
    for (int y = 0; y < kTs; ++y)
        for (int x = 0; x < kTs; ++x) {
            // Tile 0 fills sheet columns 0..7 with 1 + x + y * 8, so its 64 pixels are all
            // different and none is 0. Rows step by kSheetWidth.
            sheet.pixels[size_t(y) * kSheetWidth + size_t(x)] = uint8_t(1 + x + y * kTs);
            // Tile 1 sits in columns 8..15, all colour 200.
            sheet.pixels[size_t(y) * kSheetWidth + size_t(kTs + x)] = 200;
        }
    return sheet;
}

// Draws the map one picture row at a time into a buffer map.width * 8 pixels wide.
std::vector<uint8_t> picture(const TileMap& map, const TileArt& sheet, int layer) {
    const size_t w = size_t(map.width) * kTs;
    std::vector<uint8_t> out(w * size_t(map.height) * kTs);
    for (int y = 0; y < map.height * kTs; ++y) picture_row(map, sheet, layer, y, &out[size_t(y) * w], 99);
    return out;
}

}  // namespace

TEST(MapPicture, DrawsEachFlippedCellWhereTheModelPlacesItsPixels) {
    const TileArt sheet = art();
    TileMap map;
    ASSERT_TRUE(map.set_size(1, 8, 1));
    map.tile_size = kTs;
    // One layer, one row of eight cells. Each cell is tile 0 with flip value f from 0 to 7, so the
    // cell at column f shows flip f.
    for (uint8_t f = 0; f < 8; ++f) map.cell(0, f, 0) = {0, {false, false}, f};
    const std::vector<uint8_t> got = picture(map, sheet, kAllLayers);
    for (uint8_t f = 0; f < 8; ++f)
        for (int y = 0; y < kTs; ++y)
            for (int x = 0; x < kTs; ++x) {
                // Where the model puts source pixel x,y under flips f; the drawn picture must hold
                // that pixel's value there.
                const TilePixel at = flipped_pixel(f, x, y, kTs);
                // The picture is 64 pixels wide, and cell f starts at column f * 8.
                EXPECT_EQ(got[size_t(at.y) * 8 * kTs + size_t(f * kTs + at.x)], 1 + x + y * kTs)
                    << "flips " << int(f) << " pixel " << x << "," << y;
            }
}

TEST(MapPicture, LeavesHiddenLayersOutOfTheWholeMapButDrawsOneAskedFor) {
    const TileArt sheet = art();
    TileMap map;
    ASSERT_TRUE(map.set_size(2, 1, 1));
    map.tile_size = kTs;
    // An object layer is inserted between the two tile layers, so they are no longer side by side
    // in the stack.
    map.stack.insert(map.stack.begin() + 1, object_layer("between"));
    map.cell(0, 0, 0).index = 1;
    map.cell(1, 0, 0).index = 0;  // covers it
    map.tile_layer(1).visible = false;
    // With tile layer 1 hidden, the whole-map picture shows only layer 0's tile 1, all 200.
    EXPECT_EQ(picture(map, sheet, kAllLayers), std::vector<uint8_t>(kTs * kTs, 200));
    std::vector<uint8_t> tile0;
    for (int p = 0; p < kTs * kTs; ++p) tile0.push_back(uint8_t(1 + p));
    // Asking for layer 1 draws it even though it is hidden, giving tile 0's pixels 1..64.
    EXPECT_EQ(picture(map, sheet, 1), tile0);
    // Both cells now name a tile past the sheet.
    map.cell(0, 0, 0).index = map.cell(1, 0, 0).index = 30000;  // past the sheet
    // The whole-map count leaves the hidden layer out, so only 1 counts. Asking for layer 1 counts
    // its cell, and cells_past_sheet counts both whatever their visibility.
    EXPECT_EQ(cells_drawn_past_sheet(map, kAllLayers), 1);
    EXPECT_EQ(cells_drawn_past_sheet(map, 1), 1);
    EXPECT_EQ(cells_past_sheet(map, kAllLayers), 2);
}
