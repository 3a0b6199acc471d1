/*
 * Gives each display test a fresh start and pixel checks. reset_globals frees the back buffer, the
 * cached flipped and zoomed tiles and the datafile, then puts the mouse-click state, text entry,
 * both minimaps, the stop signal, the scripted platform and the key presses back to their start
 * values. DisplayTest runs it, then startup, before each test, and runs it again afterwards. The
 * checks read palette indices from `buffer` or a given bitmap; expect_text compares against a
 * reference drawn on the spot.
 */
#include "tests/support/test_display.h"

#include <cstring>

#include "app/startup.h"
#include "ui/minimaps.h"
#include "platform/display.h"
#include "platform/key_presses.h"
#include "platform/stop_signal.h"
#include "render/flipped_tile.h"
#include "render/zoomed_tiles.h"
#include "ui/mouse_clicks.h"
#include "ui/text_entry.h"

namespace {

// Each pointer is freed only when set and nulled afterwards, so a second call does nothing;
// TearDown and the next SetUp both reach this.
void free_display() {
    if (buffer) destroy_bitmap(buffer);
    forget_flipped_tiles();
    forget_zoomed_tiles();
    if (datafile) unload_datafile(datafile);
    buffer = nullptr;
    datafile = nullptr;
}

}  // namespace

void reset_globals() {
    free_display();
    mouse_clicks = MouseClickState();
    std::memset(entry_text, 0, sizeof entry_text);
    side_minimap = MiniMap();
    overview_map = MiniMap();
    stop_signal = 0;
    script::reset();
    forget_key_presses();
}

int pixel(int x, int y) { return getpixel(buffer, x, y); }

bool all_pixels(int x0, int y0, int x1, int y1, int c) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (getpixel(buffer, x, y) != c) return false;
    return true;
}

void expect_text(BITMAP* bmp, const char* text, int x, int y, int bg) {
    // Assumes the 8-by-8 built-in font: "HI" needs 16 pixels, so the reference is 18 by 10, the
    // glyphs plus a one-pixel margin on every side.
    const int w = 8 * int(std::strlen(text));
    BITMAP* ref = create_bitmap_ex(8, w + 2, 10);
    clear_to_color(ref, bg);
    // A background of -1 draws no background, so the margin and the gaps inside glyphs stay `bg`.
    textout_ex(ref, font, text, 1, 1, kInk, -1);
    for (int dy = 0; dy < 10; ++dy)
        for (int dx = 0; dx < w + 2; ++dx) {
            const int got = getpixel(bmp, x - 1 + dx, y - 1 + dy), want = getpixel(ref, dx, dy);
            if (got != want) {
                // FAIL() returns from this void function, so the reference is freed first; only
                // the first differing pixel is reported.
                destroy_bitmap(ref);
                FAIL() << '"' << text << "\" at " << x - 1 + dx << "," << y - 1 + dy << ": " << got
                       << " instead of " << want;
            }
        }
    destroy_bitmap(ref);
}

bool outlined_box(BITMAP* bmp, int x0, int y0, int x1, int y1, int fill) {
    // Checks every pixel on the edges of the rectangle inset by `in` on all four sides.
    auto ring = [&](int in, int c) {
        for (int x = x0 + in; x <= x1 - in; ++x)
            if (getpixel(bmp, x, y0 + in) != c || getpixel(bmp, x, y1 - in) != c) return false;
        for (int y = y0 + in; y <= y1 - in; ++y)
            if (getpixel(bmp, x0 + in, y) != c || getpixel(bmp, x1 - in, y) != c) return false;
        return true;
    };
    return ring(0, kInk) && ring(1, fill);
}

int sheet_pixel(int index, int dx, int dy) {
    // The sheet holds 30 tiles per row, so tile 31 starts at (16, 16).
    return getpixel(tile_sheet(), 16 * (index % 30) + dx, 16 * (index / 30) + dy);
}

void DisplayTest::SetUp() {
    reset_globals();
    terrains = startup();
    // Also sets the present and pause counters back to zero, so a test counts only its own frames.
    script::reset();  // drop the palette startup set
}

void DisplayTest::TearDown() { reset_globals(); }
