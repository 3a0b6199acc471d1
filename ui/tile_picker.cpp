#include "ui/tile_picker.h"

#include "map/tile_sheet.h"
#include "platform/display.h"
#include "platform/platform.h"
#include "platform/stop_signal.h"
#include "ui/mouse_clicks.h"

namespace {

constexpr int kSelectionRow = 30;  // tiles per selection row, whatever the cell size
constexpr long kClosePause = 20000000;
constexpr int kSetMark = 3;  // side of the mark on a tile of the random set

bool shift_held() { return platform::key_held(KEY_LSHIFT) || platform::key_held(KEY_RSHIFT); }

bool in_set(const std::vector<int32_t>* set, int32_t tile) {
    if (!set) return false;
    for (int32_t t : *set)
        if (t == tile) return true;
    return false;
}

void add_to_set(std::vector<int32_t>* set, int32_t tile) {
    if (!in_set(set, tile)) set->push_back(tile);
}

}  // namespace

// Selection comes from the highlight of the iteration before, so a click lands on the cell the
// box showed when the button went up.
int32_t pick_tile(const TileMap& map, std::vector<int32_t>* random_set) {
    const int ts = map.tile_size;  // at least 6 for any map the editor holds
    const int c = ts - 5;
    const int n = tiles_in_sheet(ts);
    BITMAP* sheet = tile_sheet();
    bool running = true;
    int hx = 0, hy = 0, selection = 0;

    reset_mouse_clicks();
    while (running && !stop_requested()) {
        poll_mouse_clicks();
        const bool adding = random_set && shift_held();  // as the click is seen
        if (platform::key_held(KEY_ESC)) running = false;
        clear_to_color(buffer, kBackground);
        int px = 0, py = 0;
        for (int i = 0; i < n; ++i) {
            const SheetRect src = tile_source_rect(i, ts);
            masked_stretch_blit(sheet, buffer, src.left, src.top, ts, ts, px, py, c, c);
            if (in_set(random_set, i)) rectfill(buffer, px, py, px + kSetMark - 1, py + kSetMark - 1, kInk);
            px += c;
            if (px >= kScreenW) {
                px = 0;
                py += c;
            }
        }
        selection = (hy / c) * kSelectionRow + hx / c;
        hx = (platform::mouse_x() / c) * c;
        hy = (platform::mouse_y() / c) * c;
        rect(buffer, hx, hy, hx + c, hy + c, kInk);
        if (selection < n) {
            const SheetRect src = tile_source_rect(selection, ts);
            masked_blit(sheet, buffer, src.left, src.top, 300, 220, ts, ts);
        }
        present_frame();
        if (mouse_clicked_in(0, kScreenH, 0, kScreenW)) {
            if (adding) {
                if (selection < n) add_to_set(random_set, selection);
            } else {
                running = false;
            }
        }
        end_frame_clicks();
    }
    if (selection >= n) selection = 0;
    if (random_set && !random_set->empty() && !stop_requested()) add_to_set(random_set, selection);
    platform::pause(kClosePause);
    return selection;
}
