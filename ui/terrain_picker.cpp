/*
 * Lists every terrain of every set in the table, in up to two columns, and runs a frame loop until
 * a terrain is clicked or Escape is held. Entries are built once. Each frame they are drawn, and
 * the one under the pointer gets a frame. A click stores that same entry's choice in `choice`.
 * After the loop the function waits for Escape to be up and pauses before returning.
 */
#include "ui/terrain_picker.h"

#include <algorithm>
#include <string>
#include <vector>

#include "map/tile_sheet.h"
#include "platform/display.h"
#include "platform/platform.h"
#include "platform/stop_signal.h"
#include "ui/mouse_clicks.h"

namespace {

constexpr int kEntryH = 18;  // a 16-pixel tile and a line between entries
constexpr int kTop = 14;     // below the heading
constexpr int kColumnW = kScreenW / 2;
// Entries beyond two columns of this many rows are not shown and cannot be chosen.
constexpr int kRowsShown = (kScreenH - kTop) / kEntryH;
constexpr int kNameChars = (kColumnW - 20) / 8;
constexpr long kClosePause = 20000000;

struct Entry {
    TerrainChoice choice;
    int32_t tile;
    std::string name;
};

std::vector<Entry> entries_of(const TerrainTable& table) {
    std::vector<Entry> out;
    for (std::size_t s = 0; s < table.sets().size(); ++s) {
        const TerrainSet& set = table.sets()[s];
        for (std::size_t t = 0; t < set.terrains.size(); ++t)
            out.push_back({{int32_t(s), int32_t(t + 1)}, set.terrains[t].tile, set.terrains[t].name});
    }
    return out;
}

// The entry under the pointer, -1 for none.
int entry_at(int x, int y, int count) {
    if (y < kTop) return -1;
    // The column comes from x and the row from y. A point in the second column's third row gives
    // kRowsShown + 2.
    const int i = (x / kColumnW) * kRowsShown + (y - kTop) / kEntryH;
    // A point below the last shown row gives -1 even inside a column.
    return i < count && (y - kTop) / kEntryH < kRowsShown ? i : -1;
}

}  // namespace

bool pick_terrain(const TerrainTable& table, int tile_size, TerrainChoice& choice) {
    const std::vector<Entry> entries = entries_of(table);
    const int shown = std::min<int>(int(entries.size()), 2 * kRowsShown);
    BITMAP* sheet = tile_sheet();
    bool chosen = false, running = true;

    reset_mouse_clicks();
    while (running && !stop_requested()) {
        poll_mouse_clicks();
        if (platform::key_held(KEY_ESC)) running = false;
        clear_to_color(buffer, kBackground);
        textout_ex(buffer, font, "TERRAINS: CLICK ONE, ESC TO LEAVE", 4, 3, kInk, -1);
        const int under = entry_at(platform::mouse_x(), platform::mouse_y(), shown);
        for (int i = 0; i < shown; ++i) {
            const int x = (i / kRowsShown) * kColumnW + 2, y = kTop + (i % kRowsShown) * kEntryH;
            const Entry& e = entries[std::size_t(i)];
            // A tile outside the sheet leaves its entry with the name alone.
            if (tile_on_sheet(e.tile, tile_size)) {
                const SheetRect src = tile_source_rect(e.tile, tile_size);
                masked_stretch_blit(sheet, buffer, src.left, src.top, tile_size, tile_size, x, y,
                                    kViewTileSize, kViewTileSize);
            }
            textout_ex(buffer, font, e.name.substr(0, kNameChars).c_str(), x + 20, y + 4, kInk, -1);
            if (i == under) rect(buffer, x - 1, y - 1, x + kColumnW - 4, y + kViewTileSize, kInk);
        }
        present_frame();
        // A click only chooses something when the pointer is over an entry; other clicks are
        // ignored.
        if (mouse_clicked_in(0, kScreenH, 0, kScreenW) && under >= 0) {
            choice = entries[std::size_t(under)].choice;
            chosen = true;
            running = false;
        }
        end_frame_clicks();
    }
    while (platform::key_held(KEY_ESC) && !stop_requested()) present_frame();
    platform::pause(kClosePause);
    return chosen;
}
