// Fixture helpers: fresh globals and a started display (memory bitmaps, "data.dat" loaded,
// scripted platform) for every test case.
#pragma once

#include <gtest/gtest.h>

#include <allegro.h>

#include "map/terrain_set.h"
#include "tests/support/scripted_platform.h"

// Puts every global of the editor back to its state at process start.
void reset_globals();

// Pixel of the back buffer as a palette index.
int pixel(int x, int y);
// True when every pixel of the rectangle (corners inclusive) has colour c.
bool all_pixels(int x0, int y0, int x1, int y1, int c);
// `text` in the built-in font with its top-left at (x, y) in `bmp`: ink over `bg`, with a
// one-pixel margin of `bg` around it.
void expect_text(BITMAP* bmp, const char* text, int x, int y, int bg);
// The box x0..x1, y0..y1 of `bmp` is outlined in ink and the ring just inside its outline is all
// `fill`: whatever it holds touches no edge.
bool outlined_box(BITMAP* bmp, int x0, int y0, int x1, int y1, int fill);
// The sheet pixel of tile `index` (16-pixel addressing) at (dx, dy) inside the tile.
int sheet_pixel(int index, int dx, int dy);

// Globals reset, then started through the scripted platform: buffer, canvas, datafile.
class DisplayTest : public ::testing::Test {
protected:
    TerrainSets terrains;  // the datafile's, as startup read them

    void SetUp() override;
    void TearDown() override;
};
