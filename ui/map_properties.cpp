#include "ui/map_properties.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/display.h"
#include "platform/platform.h"
#include "platform/stop_signal.h"
#include "ui/button.h"
#include "ui/mouse_clicks.h"
#include "ui/text_box.h"
#include "ui/text_entry.h"

namespace {

constexpr int kMaxLayers = 4;
constexpr long kFramePause = 1000000;

constexpr int kButtonX = 5, kButtonW = 50;
// The tiled profile's rows: a name wider than "Height", then its value's box.
constexpr int kLabelW = 60, kFieldX = kButtonX + kLabelW + 4, kRowRight = 150;

// The tiled profile's prompt stands right of the rows, so that it hides none of their values.
int32_t ask(const char* caption, KeyProfile keys, int32_t value) {
    const int32_t typed = prompt_number(keys == KeyProfile::tiled ? kRowRight + 10 : 70, 20, 100, 40, caption, keys, value);
    if (keys == KeyProfile::tiled) end_frame_clicks();  // the click acts on no button the pointer moved to
    return typed;
}

// Classic opens Width and Height while the button is down; tiled on a click.
bool opens(const Button& b, KeyProfile keys) { return keys == KeyProfile::tiled ? b.clicked() : b.held() == 1; }

void draw_value(const Button& b, int32_t value) {
    b.draw(buffer);
    textprintf_centre_ex(buffer, font, 75, b.y + 5, kInk, -1, "%d", value);
}

// The tiled profile's row: its name in a button's box, its value's box beside it.
void draw_row(const Button& b, int32_t value) {
    Button name = b;
    name.w = kLabelW;
    name.draw_fitted(buffer);
    draw_field(buffer, kFieldX, b.y, b.x + b.w, b.y + b.h, std::to_string(value), kBackground);
}

}  // namespace

MapSize ask_map_properties(const TileMap& map, KeyProfile keys) {
    const MapSize old = {map.layers, map.width, map.height};
    MapSize now = old;
    const bool tiled = keys == KeyProfile::tiled;
    const int row_w = tiled ? kRowRight - kButtonX : kButtonW;
    Button btnWidth, btnHeight, btnLayers, btnClose;
    btnWidth.init(kButtonX, 5, row_w, 20, tiled ? "Width" : "width");
    btnHeight.init(kButtonX, 30, row_w, 20, "Height");
    btnLayers.init(kButtonX, 55, row_w, 20, "Layers");
    btnClose.init(kButtonX, 180, kButtonW, 20, "Close");

    bool open = true;
    while (open && !stop_requested()) {
        poll_mouse_clicks();
        if (keys == KeyProfile::tiled)
            platform::drop_queued_keys();  // typed with no prompt open
        if (opens(btnWidth, keys)) now.width = ask("Map Width", keys, now.width);
        if (opens(btnHeight, keys)) now.height = ask("Map Height", keys, now.height);
        if (btnLayers.clicked()) now.layers = ask("Layers", keys, now.layers);
        if (now.layers > kMaxLayers) now.layers = map.layers;
        if (btnClose.clicked()) open = false;

        clear_to_color(buffer, kBackground);
        if (tiled) {
            draw_row(btnWidth, now.width);
            draw_row(btnHeight, now.height);
            draw_row(btnLayers, now.layers);
            btnClose.draw_fitted(buffer);
        } else {
            draw_value(btnWidth, now.width);
            draw_value(btnHeight, now.height);
            draw_value(btnLayers, now.layers);
            btnClose.draw(buffer);
        }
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
