/*
 * Provides two tile pickers over the tile sheet. pick_tile draws every tile shrunk into cells of
 * tile_size - 5 pixels and returns the tile clicked. If a random set is passed, Shift+click adds
 * to it. pick_tile_at_full_size shows the sheet at its own size in a window scrolled by keys,
 * wheel or right/middle drag. It marks the current tile and the set, and returns the tile clicked
 * or nothing. Both end by waiting for Escape to be up and pausing, and both add through
 * add_to_set.
 */
#include "ui/tile_picker.h"

#include <algorithm>
#include <string>

#include "map/tile_sheet.h"
#include "platform/display.h"
#include "platform/key_presses.h"
#include "platform/platform.h"
#include "platform/stop_signal.h"
#include "ui/mouse_clicks.h"

namespace {

// The selection formula counts this many cells per row.
constexpr int kSelectionRow = 30;  // tiles per selection row, whatever the cell size
constexpr long kClosePause = 20000000;
constexpr int kSetMark = 3;  // side of the mark on a tile of the random set

bool shift_held() { return platform::key_held(KEY_LSHIFT) || platform::key_held(KEY_RSHIFT); }

// A null set holds nothing. Otherwise it is a linear search.
bool in_set(const std::vector<int32_t>* set, int32_t tile) {
    if (!set) return false;
    for (int32_t t : *set)
        if (t == tile) return true;
    return false;
}

// Appends only tiles not yet in the set, so the set holds no duplicates.
void add_to_set(std::vector<int32_t>* set, int32_t tile) {
    if (!in_set(set, tile)) set->push_back(tile);
}

// The full-size picker: a band of help above the sheet, the line naming the tiles below it.
constexpr int kBandH = 12;
// The sheet's rows lie between the two bands; kSheetBottom itself is the lower band's first row.
constexpr int kSheetTop = kBandH, kSheetBottom = kScreenH - kBandH;  // rows of the sheet, bottom excluded
constexpr int kBandTextY = 2;
// Bits of platform::mouse_b for the right and middle buttons.
constexpr int kDragButtons = 2 | 4;  // right, middle
constexpr int kWheelRows = 2;        // a notch of the wheel

// A square's frame `out` pixels outside it (inside for a negative `out`).
void frame(BITMAP* b, int x, int y, int size, int out, int colour) {
    // With out 2, a 16-pixel square at (x, y) gets the rectangle x - 2 .. x + 17.
    rect(b, x - out, y - out, x + size - 1 + out, y + size - 1 + out, colour);
}

// Where the sheet lies on the screen: (ox, oy) is its pixel at the top-left of its rows.
struct SheetWindow {
    int ts;
    int ox = 0, oy = 0;

    int columns() const { return kSheetWidth / ts; }
    // The furthest scroll that still ends at the sheet's last whole tile, or 0 when the sheet
    // fits.
    int max_x() const { return std::max(0, whole_tiles_width(ts) - kScreenW); }
    int max_y() const { return std::max(0, whole_tiles_height(ts) - (kSheetBottom - kSheetTop)); }
    void scroll_to(int x, int y) {
        ox = std::clamp(x, 0, max_x());
        oy = std::clamp(y, 0, max_y());
    }
    // Sheet position minus the scroll, plus the top band's height for y.
    int screen_x(int tile) const { return tile % columns() * ts - ox; }
    int screen_y(int tile) const { return tile / columns() * ts - oy + kSheetTop; }
    // The tile at screen (x, y); -1 off the sheet's whole tiles and outside its rows.
    int tile_at(int x, int y) const {
        if (y < kSheetTop || y >= kSheetBottom) return -1;
        const int px = x + ox, py = y - kSheetTop + oy;
        if (px >= whole_tiles_width(ts) || py >= whole_tiles_height(ts)) return -1;
        // With ts 16 and no scroll, screen (40, 30) gives sheet (40, 18). That is row 1, column 2,
        // so the tile is columns() + 2.
        return py / ts * columns() + px / ts;
    }
    // Scrolled as little as shows the whole of `tile`.
    void show(int tile) {
        // Each edge that sticks out moves the scroll by exactly its overhang. For example, a tile
        // 5 pixels above kSheetTop scrolls up 5.
        const int x = screen_x(tile), y = screen_y(tile);
        int nx = ox, ny = oy;
        if (x < 0) nx += x;
        if (x + ts > kScreenW) nx += x + ts - kScreenW;
        if (y < kSheetTop) ny += y - kSheetTop;
        if (y + ts > kSheetBottom) ny += y + ts - kSheetBottom;
        scroll_to(nx, ny);
    }
};

void scroll_from_keys(SheetWindow& w, const ScreenKeys& keys) {
    // A page is the whole tiles that fit in the sheet's rows.
    const int page = (kSheetBottom - kSheetTop) / w.ts * w.ts;
    int dx = 0, dy = 0;
    if (keys.pressed(KEY_LEFT)) dx -= w.ts;
    if (keys.pressed(KEY_RIGHT)) dx += w.ts;
    if (keys.pressed(KEY_UP)) dy -= w.ts;
    if (keys.pressed(KEY_DOWN)) dy += w.ts;
    if (keys.pressed(KEY_PGUP)) dy -= page;
    if (keys.pressed(KEY_PGDN)) dy += page;
    // scroll_to clamps the scroll, so moving past an edge stops there.
    w.scroll_to(w.ox + dx, w.oy + dy);
}

void draw_full_size(const SheetWindow& w, int under, int32_t current, const std::vector<int32_t>& set) {
    const int ts = w.ts;
    clear_to_color(buffer, kBackground);
    // Copies only what is left of the sheet's whole tiles past the scroll, at most the window's
    // size.
    masked_blit(tile_sheet(), buffer, w.ox, w.oy, 0, kSheetTop, std::min(kScreenW, whole_tiles_width(ts) - w.ox),
                std::min(kSheetBottom - kSheetTop, whole_tiles_height(ts) - w.oy));
    // Clips the marks and frames to the sheet's rows so they do not spill onto the bands.
    set_clip_rect(buffer, 0, kSheetTop, kScreenW - 1, kSheetBottom - 1);
    for (int32_t t : set) draw_random_set_mark(buffer, w.screen_x(t), w.screen_y(t), ts);
    if (tile_on_sheet(current, ts)) {
        // The current tile gets a background ring outside two ink rings. The tile under the
        // pointer gets one ink ring.
        frame(buffer, w.screen_x(current), w.screen_y(current), ts, 3, kBackground);
        frame(buffer, w.screen_x(current), w.screen_y(current), ts, 2, kInk);
        frame(buffer, w.screen_x(current), w.screen_y(current), ts, 1, kInk);
    }
    if (under >= 0) {
        frame(buffer, w.screen_x(under), w.screen_y(under), ts, 2, kBackground);
        frame(buffer, w.screen_x(under), w.screen_y(under), ts, 1, kInk);
    }
    set_clip_rect(buffer, 0, 0, kScreenW - 1, kScreenH - 1);
    rectfill(buffer, 0, 0, kScreenW - 1, kBandH - 1, kPanelColour);
    rectfill(buffer, 0, kSheetBottom, kScreenW - 1, kScreenH - 1, kPanelColour);
    textout_ex(buffer, font, "Click a tile  Shift+click: random set", 4, kBandTextY, kInk, -1);
    std::string status = under >= 0 ? "tile " + std::to_string(under) : "";
    // Padded to 10 characters so "current" starts at the same column whether or not a tile is
    // under the pointer.
    status.resize(10, ' ');
    if (tile_on_sheet(current, ts)) status += "current " + std::to_string(current);
    if (!set.empty()) status += "  set " + std::to_string(set.size());
    textout_ex(buffer, font, status.c_str(), 4, kSheetBottom + kBandTextY, kInk, -1);
}

}  // namespace

void draw_random_set_mark(BITMAP* target, int x, int y, int size) {
    // Tiles of 12 pixels or more get a 2-pixel band of the mark colour inside their edge. Either
    // way the band is edged in ink.
    const int thick = size >= 12 ? 2 : 1;
    for (int k = 0; k < thick; ++k) frame(target, x, y, size, -k, kMarkColour);
    frame(target, x, y, size, -thick, kInk);
}

// Selection comes from the highlight of the iteration before, so a click lands on the cell the
// box showed when the button went up.
int32_t pick_tile(const TileMap& map, std::vector<int32_t>* random_set) {
    const int ts = map.tile_size;  // at least 6 for any map the editor holds
    // Each cell is 5 pixels smaller than a tile. For example, 16-pixel tiles give 11-pixel cells.
    const int c = ts - 5;
    const int n = tiles_in_sheet(ts);
    BITMAP* sheet = tile_sheet();
    bool running = true;
    int hx = 0, hy = 0, selection = 0;

    reset_mouse_clicks();
    while (running && !stop_requested()) {
        poll_mouse_clicks();
        // Read in the same frame as the click test, so Shift held at the click decides whether it
        // adds.
        const bool adding = random_set && shift_held();  // as the click is seen
        if (platform::key_held(KEY_ESC)) running = false;
        clear_to_color(buffer, kBackground);
        int px = 0, py = 0;
        // Cells fill left to right and start a new row once x reaches the screen's width.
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
        // Computed before hx and hy move, so it is the cell highlighted in the previous frame.
        selection = (hy / c) * kSelectionRow + hx / c;
        // Snaps the pointer to its cell's top-left corner.
        hx = (platform::mouse_x() / c) * c;
        hy = (platform::mouse_y() / c) * c;
        rect(buffer, hx, hy, hx + c, hy + c, kInk);
        if (selection < n) {
            const SheetRect src = tile_source_rect(selection, ts);
            // Shows the selected tile at full size at (300, 220).
            masked_blit(sheet, buffer, src.left, src.top, 300, 220, ts, ts);
        }
        present_frame();
        // A Shift+click adds the selection and keeps the picker open. Any other click closes it.
        if (mouse_clicked_in(0, kScreenH, 0, kScreenW)) {
            if (adding) {
                if (selection < n) add_to_set(random_set, selection);
            } else {
                running = false;
            }
        }
        end_frame_clicks();
    }
    // A selection past the last tile becomes tile 0.
    if (selection >= n) selection = 0;
    // When the set is not empty, the returned tile joins it as well.
    if (random_set && !random_set->empty() && !stop_requested()) add_to_set(random_set, selection);
    platform::pause(kClosePause);
    return selection;
}

std::optional<int32_t> pick_tile_at_full_size(const TileMap& map, int32_t current,
                                              std::vector<int32_t>& random_set) {
    // Starts scrolled so the current tile is in view, if it is on the sheet.
    SheetWindow w{map.tile_size};
    if (tile_on_sheet(current, w.ts)) w.show(current);
    ScreenKeys keys;
    int drag_x = 0, drag_y = 0;
    bool dragging = false;
    // The wheel's position at the start. Only changes from it scroll.
    int wheel = platform::mouse_z();
    std::optional<int32_t> chosen;

    reset_mouse_clicks();
    while (!stop_requested()) {
        keys.look();
        poll_mouse_clicks();
        if (keys.pressed(KEY_ESC)) break;
        scroll_from_keys(w, keys);
        // Counts the notches turned since the last frame. Each notch scrolls kWheelRows tile rows.
        const int notches = platform::mouse_z() - wheel;  // as the view: a notch up shows rows above
        wheel += notches;
        if (notches != 0) w.scroll_to(w.ox, w.oy - notches * kWheelRows * w.ts);
        const int mx = platform::mouse_x(), my = platform::mouse_y();
        const bool drag = (platform::mouse_b() & kDragButtons) != 0;
        // Scrolls opposite to the pointer's move, so the sheet follows the pointer while a button
        // is held.
        if (drag && dragging) w.scroll_to(w.ox + drag_x - mx, w.oy + drag_y - my);
        // Stored every frame, so a drag measures from where the pointer was in the last frame.
        dragging = drag, drag_x = mx, drag_y = my;

        const int under = w.tile_at(mx, my);
        // A click counts only over a tile.
        const bool clicked = under >= 0 && mouse_clicked_in(0, kScreenH, 0, kScreenW), adding = shift_held();
        draw_full_size(w, under, current, random_set);
        present_frame();
        end_frame_clicks();
        if (!clicked) continue;
        // While the set is not empty, a plain click also adds its tile before choosing it.
        if (adding || !random_set.empty()) add_to_set(&random_set, under);
        if (!adding) {
            chosen = under;
            break;
        }
    }
    // Leaving without a choice, by Escape or a stop, empties the set.
    if (!chosen) random_set.clear();
    while (platform::key_held(KEY_ESC) && !stop_requested()) present_frame();
    platform::pause(kClosePause);
    // A stop request returns nothing even if a tile was chosen.
    return stop_requested() ? std::nullopt : chosen;
}
