/*
 * Runs overview mode as a loop that, until Enter is held or a stop is requested, scrolls *sx and
 * *sy from the mouse and then draws the minimap with the view's box.
 */
#include "ui/overview.h"

#include "platform/display.h"
#include "platform/platform.h"
#include "platform/stop_signal.h"
#include "render/minimap.h"
#include "ui/minimaps.h"

void run_overview(const TileMap& map, int32_t* sx, int32_t* sy, bool draw_all_layers, int current_layer,
                  int zoom) {
    while (!platform::key_held(KEY_ENTER) && !stop_requested()) {
        scroll_from_mouse(overview_map, map, sx, sy, zoom);
        clear_to_color(buffer, kBackground);
        draw_minimap(overview_map, buffer, map, tile_sheet(), draw_all_layers, current_layer);
        draw_viewport(overview_map, buffer, map, float(*sx), float(*sy), zoom);
        present_frame();
    }
}
