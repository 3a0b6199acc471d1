/*
 * Tests that turn a source picture, RGBA or indexed, into tile art. Tile art is a fixed-width
 * sheet of palette indices plus a palette whose interface entries are reserved. rgba and indexed
 * build the inputs, and at reads one sheet pixel. The cases follow import_tile_art through colour
 * assignment, the transparent entry, indices that collide with interface entries, the colour limit
 * and 8-to-6-bit channel rounding. The last case uses tile_art_shows_image to judge whether a
 * sheet agrees with its image.
 */
#include "formats/image/tile_art_import.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

namespace {

// Each word is split high byte first, so 0xff0000ff becomes the bytes 255, 0, 0, 255: red, green,
// blue, alpha.
SourceImage rgba(int w, int h, const std::vector<uint32_t>& pixels) {  // 0xRRGGBBAA
    SourceImage img;
    img.width = w, img.height = h;
    for (uint32_t p : pixels)
        for (int shift : {24, 16, 8, 0}) img.pixels.push_back(uint8_t(p >> shift));
    return img;
}

SourceImage indexed(int w, int h, const std::vector<uint8_t>& pixels) {
    SourceImage img;
    img.width = w, img.height = h, img.indexed = true;
    img.pixels = pixels;
    // Entry i gets red i, green 255 - i and blue 7, so every entry's colour can be predicted:
    // entry 200 is (200, 55, 7), which a test below expects as Rgb6{49, 14, 2}.
    for (int i = 0; i < 256; ++i) img.palette[size_t(i)] = {uint8_t(i), uint8_t(255 - i), 7};
    return img;
}

// Sheet pixels are row-major with the fixed kSheetWidth stride, not the image's width, so padding
// lies right of the image in each row and in the rows below it.
uint8_t at(const TileArt& s, int x, int y) { return s.pixels[size_t(y) * kSheetWidth + x]; }

// Each interface colour must sit at its own reserved index whatever the image held, which is why
// imported colours are placed around those entries.
void expect_interface_colours(const TileArt& s) {
    for (const InterfaceColour& c : kInterfaceColours)
        EXPECT_EQ(s.palette[size_t(c.index)], c.rgb) << "entry " << c.index;
}

TEST(SheetImport, RgbaColoursGetEntriesAroundTheInterfaceColoursAndPadWithZero) {
    // Red, clear, red, a colour equal to the panel's, green.
    const SourceImage img = rgba(5, 1, {0xff0000ff, 0x12345600, 0xff0000ff, 0x50587000, 0x00ff00ff});
    TileArt s;
    std::string error;
    ASSERT_TRUE(import_tile_art(img, std::nullopt, s, error)) << error;
    // Opaque colours get entries from 1 upward in order of first appearance, so red is 1 and
    // green, the next new colour, is 2.
    EXPECT_EQ(at(s, 0, 0), 1);
    EXPECT_EQ(at(s, 1, 0), 0);  // alpha 0
    EXPECT_EQ(at(s, 2, 0), 1);  // the same colour, the same entry
    // Alpha 0 decides here, even though the RGB matches an interface colour, so the pixel does not
    // take that reserved entry.
    EXPECT_EQ(at(s, 3, 0), 0);
    EXPECT_EQ(at(s, 4, 0), 2);
    EXPECT_EQ(s.palette[1], (Rgb6{63, 0, 0}));
    // With no transparent colour asked for, entry 0 holds kDefaultTransparent.
    EXPECT_EQ(s.palette[0], kDefaultTransparent);
    EXPECT_EQ(at(s, 5, 0), 0);      // padding right of the image
    EXPECT_EQ(at(s, 0, 1), 0);      // and below it
    expect_interface_colours(s);
}

TEST(SheetImport, TransparentColourBecomesIndexZeroAndTheEntryZeroColour) {
    const SourceImage img = rgba(3, 1, {0xff00ffff, 0xfe00feff, 0x000000ff});  // both magenta at 6 bits
    TileArt s;
    std::string error;
    // The requested transparent colour is compared after reduction to 6 bits, so 0xfe00fe lands on
    // index 0 too, and black, the first other colour, gets 1.
    ASSERT_TRUE(import_tile_art(img, Rgb8{255, 0, 255}, s, error)) << error;
    EXPECT_EQ(at(s, 0, 0), 0);
    EXPECT_EQ(at(s, 1, 0), 0);
    EXPECT_EQ(at(s, 2, 0), 1);
    // Entry 0 takes the requested colour itself in place of the default.
    EXPECT_EQ(s.palette[0], (Rgb6{63, 0, 63}));
}

TEST(SheetImport, IndexedImageKeepsItsFreeIndicesAndMovesTheInterfaceOnes) {
    // Index 0 and a see-through entry are transparent; 16 and 255 collide with the interface.
    SourceImage img = indexed(6, 1, {0, 5, 16, 255, 200, 9});
    // Marking entry 9 see-through makes its pixels transparent like index 0.
    img.see_through[9] = true;
    TileArt s;
    std::string error;
    ASSERT_TRUE(import_tile_art(img, std::nullopt, s, error)) << error;
    EXPECT_EQ(at(s, 0, 0), 0);
    EXPECT_EQ(at(s, 1, 0), 5);
    EXPECT_EQ(at(s, 4, 0), 200);
    EXPECT_EQ(at(s, 5, 0), 0);
    const int moved16 = at(s, 2, 0), moved255 = at(s, 3, 0);
    EXPECT_EQ(moved16, 1);  // the lowest free entries, in order of first appearance
    EXPECT_EQ(moved255, 2);
    EXPECT_EQ(s.palette[1], (Rgb6{4, 59, 2}));   // index 16's own colour at 6 bits
    EXPECT_EQ(s.palette[2], (Rgb6{63, 0, 2}));   // index 255's
    EXPECT_EQ(s.palette[200], (Rgb6{49, 14, 2})); // kept in place
    EXPECT_EQ(s.palette[249], (Rgb6{61, 1, 2}));  // unused entries keep the image's colour
    expect_interface_colours(s);
}

TEST(SheetImport, RefusesMoreColoursThanFitWithTheCount) {
    std::vector<uint32_t> px;
    for (uint32_t i = 0; i < 252; ++i)  // 252 colours distinct at 6 bits
        px.push_back(uint32_t(to_8bit(uint8_t(i % 64))) << 24 | uint32_t(to_8bit(uint8_t(i / 64))) << 16 | 0xff);
    TileArt s, untouched;
    // A sentinel in the output shows that a refused import writes nothing.
    s.pixels[0] = 77;
    std::string error;
    EXPECT_FALSE(import_tile_art(rgba(252, 1, px), std::nullopt, s, error));
    // The refusal names both the count found and the limit; the second import shows the limit of
    // 251 is reachable exactly.
    EXPECT_NE(error.find("252 colours"), std::string::npos) << error;
    EXPECT_NE(error.find("251"), std::string::npos) << error;
    EXPECT_EQ(s.pixels[0], 77);  // output untouched
    px.pop_back();
    EXPECT_TRUE(import_tile_art(rgba(251, 1, px), std::nullopt, s, error)) << error;
    // All 251 pixels must get distinct indices, and none of them may be a reserved interface
    // entry.
    std::set<int> used(s.pixels.begin(), s.pixels.begin() + 251);
    EXPECT_EQ(used.size(), 251u);
    for (const InterfaceColour& c : kInterfaceColours) EXPECT_FALSE(used.count(c.index));
}

TEST(SheetImport, ColoursCloserThanSixBitsShareOneEntry) {
    // Each channel of the two colours reduces to the same 6-bit value, so a single entry serves
    // both.
    const SourceImage img = rgba(2, 1, {0x808080ff, 0x818283ff});
    TileArt s;
    std::string error;
    ASSERT_TRUE(import_tile_art(img, std::nullopt, s, error));
    EXPECT_EQ(at(s, 0, 0), at(s, 1, 0));
}

TEST(SheetImport, EightBitChannelsGoToTheNearestValueTheScreenShows) {
    for (int v8 = 0; v8 < 256; ++v8) {
        int nearest = 0;  // the lowest of the nearest
        // Brute force: scan every 6-bit level and keep the one whose 8-bit form is closest; only a
        // strictly smaller distance replaces it, so ties go to the lower level.
        for (int v6 = 1; v6 < 64; ++v6)
            if (std::abs(to_8bit(uint8_t(v6)) - v8) < std::abs(to_8bit(uint8_t(nearest)) - v8)) nearest = v6;
        EXPECT_EQ(to_6bit(uint8_t(v8)), nearest) << v8;
    }
    // Expanding a 6-bit value and reducing it again must give it back unchanged.
    for (int v6 = 0; v6 < 64; ++v6) EXPECT_EQ(to_6bit(to_8bit(uint8_t(v6))), v6);
}

TEST(SheetImport, CheckFindsASheetThatDoesNotShowTheImage) {
    const SourceImage img = rgba(2, 1, {0xff0000ff, 0x00ff00ff});
    TileArt s;
    std::string error;
    ASSERT_TRUE(import_tile_art(img, std::nullopt, s, error));
    // The check takes the same transparent colour as the import, so it judges clear pixels the
    // same way.
    EXPECT_TRUE(tile_art_shows_image(img, std::nullopt, s, error));
    TileArt wrong = s;
    // Swapping the two pixels leaves the palette intact but shows green where red should be, so
    // the check has to compare pixel by pixel.
    std::swap(wrong.pixels[0], wrong.pixels[1]);
    EXPECT_FALSE(tile_art_shows_image(img, std::nullopt, wrong, error));
    wrong = s;
    wrong.pixels[kSheetWidth] = 1;  // padding must stay colour 0
    EXPECT_FALSE(tile_art_shows_image(img, std::nullopt, wrong, error));
}

}  // namespace
