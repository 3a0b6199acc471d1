#include "ui/welcome.h"

#include "platform/display.h"
#include "platform/platform.h"
#include "platform/stop_signal.h"

namespace {

constexpr int kBlueEntries = 65;  // entries 0..64, entry i blue 64 - i
constexpr int kMaxComponent = 63;
constexpr int kTitleColour = 50;

}  // namespace

void show_welcome() {
    PALETTE intro_pal = {};
    // Entry 0 would be blue 64, past the library's 0..63 range: shown as the brightest blue.
    for (int k = 0; k < kBlueEntries; ++k) {
        RGB& e = intro_pal[kBlueEntries - 1 - k];
        e.r = e.g = 0;
        e.b = (unsigned char)(k > kMaxComponent ? kMaxComponent : k);
    }
    platform::set_palette(intro_pal);
    while (!platform::key_held(KEY_ENTER) && !stop_requested()) {
        clear_to_color(buffer, 0);
        for (int y = 0; y < kScreenH; ++y) line(buffer, 0, y, kScreenW, y, y / 5);
        textout_centre_ex(buffer, font, "WELCOME TO THE TILE MAP EDITOR", 160, 10, kTitleColour, -1);
        present_buffer();
    }
    platform::set_palette(editor_palette());
}
