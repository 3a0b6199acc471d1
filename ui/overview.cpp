#include "ui/overview.h"

#include "map/tile_map.h"
#include "platform/display.h"
#include "platform/platform.h"
#include "render/minimap.h"
#include "ui/minimaps.h"

void run_overview(int32_t* sx, int32_t* sy, bool draw_all_layers, int current_layer) {
    while (!platform::key_held(KEY_ENTER)) {
        scroll_from_mouse(overview_map, sx, sy);
        clear_to_color(buffer, kBackground);
        clear_to_color(minimap_canvas, kBackground);
        if (draw_all_layers)
            for (int k = 0; k < tile_map.layers; ++k)
                render_layer(overview_map, minimap_canvas, buffer, tile_map, tile_sheet(), k);
        else
            render_layer(overview_map, minimap_canvas, buffer, tile_map, tile_sheet(), current_layer);
        present(overview_map, minimap_canvas, buffer, tile_map);
        draw_viewport(overview_map, buffer, tile_map, float(*sx), float(*sy));
        present_frame();
    }
}
