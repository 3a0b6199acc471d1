/*
 * Runs show_welcome against scripted input and checks what it leaves behind: the recorded
 * palettes, the number of presented frames and the pixels in the buffer. Each script::hold call
 * queues held keys for later polls. Holding Enter on a later poll lets the screen draw, while
 * holding it on the first poll skips drawing but still sets both palettes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/display.h"
#include "tests/support/test_display.h"
#include "ui/welcome.h"

namespace {

constexpr const char* kTitle = "WELCOME TO THE TILE MAP EDITOR";
constexpr int kTitleColour = 50;

// Compares the raw bytes of a recorded palette with the editor's palette over sizeof(PALETTE), so
// the recorded vector must hold at least that many entries.
bool is_editor_palette(const std::vector<RGB>& pal) {
    return std::memcmp(pal.data(), editor_palette(), sizeof(PALETTE)) == 0;
}

class Welcome : public DisplayTest {};

}  // namespace

TEST_F(Welcome, SetsTheBlueRampThenRestoresTheEditorPalette) {
    script::hold({});
    script::hold({KEY_ENTER});
    show_welcome();
    ASSERT_EQ(script::palettes().size(), 2u);
    const std::vector<RGB>& intro = script::palettes()[0];
    // Entries 1..64 make a ramp that is pure blue only, falling from 64 - 1 = 63 at index 1 to 64
    // - 64 = 0 at index 64.
    for (int i = 1; i <= 64; ++i) {
        EXPECT_EQ(intro[i].r, 0) << i;
        EXPECT_EQ(intro[i].g, 0) << i;
        EXPECT_EQ(intro[i].b, 64 - i) << i;
    }
    EXPECT_EQ(intro[0].b, 63);  // blue 64 is past the library's range: the brightest blue
    EXPECT_EQ(intro[0].r + intro[0].g, 0);
    // The title colour lies inside the ramp, so its blue is 64 - 50 = 14.
    EXPECT_EQ(intro[kTitleColour].b, 14);
    EXPECT_TRUE(is_editor_palette(script::palettes()[1]));
}

TEST_F(Welcome, DrawsBandsAndTheCentredTitleUntilEnter) {
    script::hold({}, 2);
    script::hold({KEY_ENTER});
    show_welcome();
    EXPECT_EQ(script::presents(), 2);
    EXPECT_EQ(script::presents_with_pointer(), 0);
    // The title's glyphs, 30 characters centred on x = 160: left edge 40, top 10.
    BITMAP* glyphs = create_bitmap_ex(8, 240, 8);
    clear_to_color(glyphs, 0);
    textout_ex(glyphs, font, kTitle, 0, 0, 1, -1);
    for (int y = 0; y < kScreenH; ++y)
        for (int x = 0; x < kScreenW; ++x) {
            // A pixel is title ink only inside the 240x8 box at (40, 10) where the reference glyph
            // bitmap is set. Every other pixel is band colour y / 5, which makes each band 5 rows
            // tall.
            const bool ink = x >= 40 && x < 280 && y >= 10 && y < 18 && getpixel(glyphs, x - 40, y - 10);
            ASSERT_EQ(pixel(x, y), ink ? kTitleColour : y / 5) << x << "," << y;
        }
    destroy_bitmap(glyphs);
    // The bottom row falls in band 239 / 5 = 47.
    EXPECT_EQ(pixel(0, 239), 47);
}

TEST_F(Welcome, EnterHeldAtStartSkipsTheScreenButSetsBothPalettes) {
    // Prefilling with colour 7 lets the later check prove that nothing was drawn.
    clear_to_color(buffer, 7);
    script::hold({KEY_ENTER});
    show_welcome();
    EXPECT_EQ(script::presents(), 0);
    EXPECT_TRUE(all_pixels(0, 0, kScreenW - 1, kScreenH - 1, 7));
    ASSERT_EQ(script::palettes().size(), 2u);
    // The first palette is still the blue ramp: entry 1 has blue 63.
    EXPECT_EQ(script::palettes()[0][1].b, 63);
    EXPECT_TRUE(is_editor_palette(script::palettes()[1]));  // the editor's last
}
