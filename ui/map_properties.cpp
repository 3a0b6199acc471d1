#include "ui/map_properties.h"

#include <cstdint>
#include <cstdio>

#include "platform/display.h"
#include "platform/platform.h"
#include "platform/stop_signal.h"
#include "ui/button.h"
#include "ui/mouse_clicks.h"
#include "ui/text_entry.h"

namespace {

constexpr int kMaxLayers = 4;
constexpr long kFramePause = 1000000;

int32_t ask(const char* caption, KeyProfile keys, int32_t value) {
    const int32_t typed = prompt_number(70, 20, 100, 40, caption, keys, value);
    if (keys == KeyProfile::tiled) end_frame_clicks();  // the click acts on no button the pointer moved to
    return typed;
}

// Classic opens Width and Height while the button is down; tiled on a click.
bool opens(const Button& b, KeyProfile keys) { return keys == KeyProfile::tiled ? b.clicked() : b.held() == 1; }

void draw_value(const Button& b, int32_t value) {
    b.draw(buffer);
    textprintf_centre_ex(buffer, font, 75, b.y + 5, kInk, -1, "%d", value);
}

}  // namespace

MapSize ask_map_properties(const TileMap& map, KeyProfile keys) {
    const MapSize old = {map.layers, map.width, map.height};
    MapSize now = old;
    Button btnWidth, btnHeight, btnLayers, btnClose;
    btnWidth.init(5, 5, 50, 20, "width");
    btnHeight.init(5, 30, 50, 20, "Height");
    btnLayers.init(5, 55, 50, 20, "Layers");
    btnClose.init(5, 180, 50, 20, "Close");

    bool open = true;
    while (open && !stop_requested()) {
        poll_mouse_clicks();
        if (keys == KeyProfile::tiled)
            while (platform::key_waiting()) platform::read_key();  // typed with no prompt open
        if (opens(btnWidth, keys)) now.width = ask("Map Width", keys, now.width);
        if (opens(btnHeight, keys)) now.height = ask("Map Height", keys, now.height);
        if (btnLayers.clicked()) now.layers = ask("Layers", keys, now.layers);
        if (now.layers > kMaxLayers) now.layers = map.layers;
        if (btnClose.clicked()) open = false;

        clear_to_color(buffer, kBackground);
        draw_value(btnWidth, now.width);
        draw_value(btnHeight, now.height);
        draw_value(btnLayers, now.layers);
        btnClose.draw(buffer);
        present_frame();
        end_frame_clicks();
        platform::pause(kFramePause);
    }
    return stop_requested() ? old : now;
}

void report_refused_size(const MapSize& size) {
    std::fprintf(stderr, "tilemap: map size %d x %d with %d layers refused\n", size.width, size.height,
                 size.layers);
}
