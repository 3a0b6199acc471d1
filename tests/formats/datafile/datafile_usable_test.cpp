/*
 * Checks that datafile_usable accepts a datafile whose first object is an 8-bit 480x256 bitmap
 * followed by a palette of the full PALETTE size. Swapping the two objects, a sheet one pixel
 * narrower, a 16-bit sheet, a short palette size and a missing palette are each refused.
 */
#include "formats/datafile/check.h"

#include <gtest/gtest.h>

#include <allegro.h>

#include <vector>

#include "tests/support/test_display.h"

namespace {

class Datafile : public DisplayTest {};

}  // namespace

TEST_F(Datafile, OnlyAnEightBitSheetAndAPaletteWillDo) {
    BITMAP* sheet8 = create_bitmap_ex(8, 480, 256);
    BITMAP* small8 = create_bitmap_ex(8, 479, 256);
    BITMAP* sheet16 = create_bitmap_ex(16, 480, 256);
    PALETTE pal = {};
    // Builds a two-object datafile closed by a DAT_END entry. Only the second object's size is
    // set, which lets a case give the palette a wrong size.
    auto data = [&](void* first, int type0, void* second, int type1, long size1) {
        return std::vector<DATAFILE>{{first, type0, 0, nullptr}, {second, type1, size1, nullptr},
                                     {nullptr, DAT_END, 0, nullptr}};
    };
    const long pal_size = sizeof(PALETTE);
    EXPECT_TRUE(datafile_usable(data(sheet8, DAT_BITMAP, pal, DAT_PALETTE, pal_size).data()));
    EXPECT_FALSE(datafile_usable(data(pal, DAT_PALETTE, sheet8, DAT_BITMAP, pal_size).data()));
    EXPECT_FALSE(datafile_usable(data(small8, DAT_BITMAP, pal, DAT_PALETTE, pal_size).data()));
    EXPECT_FALSE(datafile_usable(data(sheet16, DAT_BITMAP, pal, DAT_PALETTE, pal_size).data()));
    // 12 bytes instead of sizeof(PALETTE), so the palette reads as cut short.
    EXPECT_FALSE(datafile_usable(data(sheet8, DAT_BITMAP, pal, DAT_PALETTE, 12).data()));
    // DAT_END in the second slot leaves the bitmap with no palette after it.
    EXPECT_FALSE(datafile_usable(data(sheet8, DAT_BITMAP, nullptr, DAT_END, 0).data()));
    destroy_bitmap(sheet8);
    destroy_bitmap(small8);
    destroy_bitmap(sheet16);
}
