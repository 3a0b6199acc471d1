#include "ui/map_properties.h"

#include <cstdint>
#include <cstdio>

#include "map/tile_map.h"
#include "platform/display.h"
#include "platform/platform.h"
#include "ui/button.h"
#include "ui/mouse_clicks.h"
#include "ui/text_entry.h"

namespace {

constexpr int kMaxLayers = 4;
constexpr long kFramePause = 1000000;

int32_t ask(const char* caption) { return text_entry(70, 20, 100, 40, caption); }

void draw_value(const Button& b, int32_t value) {
    b.draw();
    textprintf_centre_ex(buffer, font, 75, b.y + 5, kInk, -1, "%d", value);
}

}  // namespace

// Counts of zero or below (and sizes the map cannot hold) are refused when the dialog closes:
// the map then keeps its old size.
void edit_map_properties() {
    int32_t new_width = tile_map.width, new_height = tile_map.height;
    int32_t new_layers = tile_map.layers;
    Button btnWidth, btnHeight, btnLayers, btnClose;
    btnWidth.init(5, 5, 50, 20, "width");
    btnHeight.init(5, 30, 50, 20, "Height");
    btnLayers.init(5, 55, 50, 20, "Layers");
    btnClose.init(5, 180, 50, 20, "Close");

    bool open = true;
    while (open) {
        poll_mouse_clicks();
        if (btnWidth.held() == 1) new_width = ask("Map Width");
        if (btnHeight.held() == 1) new_height = ask("Map Height");
        if (btnLayers.clicked()) new_layers = ask("Layers");
        if (new_layers > kMaxLayers) new_layers = tile_map.layers;
        if (btnClose.clicked()) open = false;

        clear_to_color(buffer, kBackground);
        draw_value(btnWidth, new_width);
        draw_value(btnHeight, new_height);
        draw_value(btnLayers, new_layers);
        btnClose.draw();
        present_frame();
        end_frame_clicks();
        platform::pause(kFramePause);
    }
    if (new_width == tile_map.width && new_height == tile_map.height && new_layers == tile_map.layers)
        return;
    if (!tile_map.set_size(new_layers, new_width, new_height))
        std::fprintf(stderr, "tilemap: map size %d x %d with %d layers refused\n", new_width, new_height,
                     new_layers);
}
