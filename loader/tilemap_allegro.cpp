// Drawing a loaded map as the editor's view does (render/map_view), into a target of any size,
// each cell turned and mirrored by its flips.
#include "tilemap/tilemap_allegro.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "map/tile_sheet.h"

static_assert(TM_IMAGE_SIZE == kViewTileSize, "the view's image size");

namespace {

constexpr int kSide = kViewTileSize;

// The one image-sized bitmap a call copies flipped images into, made when first needed: the
// sprite functions flip a whole bitmap, not a part of the sheet.
class Scratch {
public:
    explicit Scratch(BITMAP* sheet) : sheet_(sheet) {}
    ~Scratch() {
        if (bitmap_) destroy_bitmap(bitmap_);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    BITMAP* get() {
        if (!bitmap_) bitmap_ = create_bitmap_ex(bitmap_color_depth(sheet_), kSide, kSide);
        return bitmap_;
    }

private:
    BITMAP* sheet_;
    BITMAP* bitmap_ = nullptr;
};

// Swaps x and y of the scratch bitmap's pixels in place, by its lines (it is a memory bitmap)
// at any colour depth.
void transpose(BITMAP* b) {
    const int bytes = (bitmap_color_depth(b) + 7) / 8;
    for (int y = 1; y < kSide; ++y)
        for (int x = 0; x < y; ++x) {
            unsigned char* p = b->line[y] + x * bytes;
            std::swap_ranges(p, p + bytes, b->line[x] + y * bytes);
        }
}

// The anti-diagonal flip first (a transposed copy), then the mirrors, as Tiled draws them.
void draw_flipped(BITMAP* target, BITMAP* sheet, BITMAP* scratch, SheetRect src, int x, int y,
                  uint8_t flips) {
    blit(sheet, scratch, src.left, src.top, 0, 0, kSide, kSide);
    if (flips & TM_FLIP_DIAGONAL) transpose(scratch);
    switch (flips & (TM_FLIP_HORIZONTAL | TM_FLIP_VERTICAL)) {
    case 0: draw_sprite(target, scratch, x, y); break;
    case TM_FLIP_HORIZONTAL: draw_sprite_h_flip(target, scratch, x, y); break;
    case TM_FLIP_VERTICAL: draw_sprite_v_flip(target, scratch, x, y); break;
    default: draw_sprite_vh_flip(target, scratch, x, y); break;
    }
}

void draw_layer(BITMAP* target, const tm_map* map, BITMAP* sheet, int scroll_x, int scroll_y,
                int layer, Scratch& scratch) {
    if (!target || !map || !sheet || layer < 0 || layer >= map->layer_count) return;
    const tm_cell* cells = map->layers[layer].cells;
    if (!cells) return;
    const int ts = map->tile_size;
    const int x0 = scroll_x / ts, y0 = scroll_y / ts;
    const int rx = scroll_x - x0 * ts, ry = scroll_y - y0 * ts;
    const int x1 = std::min(map->width - 1, x0 + target->w / ts + 1);
    const int y1 = std::min(map->height - 1, y0 + target->h / ts + 1);
    for (int i = std::max(x0, 0); i <= x1; ++i)
        for (int j = std::max(y0, 0); j <= y1; ++j) {
            const tm_cell& c = cells[size_t(j) * size_t(map->width) + size_t(i)];
            if (!tile_on_sheet(c.index, kSide)) continue;
            const SheetRect src = tile_source_rect(c.index, kSide);
            const int x = (i - x0) * ts - rx, y = (j - y0) * ts - ry;
            const uint8_t flips = c.flips & (TM_FLIP_HORIZONTAL | TM_FLIP_VERTICAL | TM_FLIP_DIAGONAL);
            if (!flips) masked_blit(sheet, target, src.left, src.top, x, y, kSide, kSide);
            else if (BITMAP* s = scratch.get()) draw_flipped(target, sheet, s, src, x, y, flips);
            // else out of memory: the flipped cell is left out
        }
}

}  // namespace

extern "C" void tm_draw_layer(BITMAP* target, const tm_map* map, BITMAP* sheet, int scroll_x,
                              int scroll_y, int layer) {
    Scratch scratch(sheet);
    draw_layer(target, map, sheet, scroll_x, scroll_y, layer, scratch);
}

extern "C" void tm_draw(BITMAP* target, const tm_map* map, BITMAP* sheet, int scroll_x,
                        int scroll_y) {
    if (!map) return;
    Scratch scratch(sheet);
    for (int i = 0; i < map->layer_count; ++i)
        if (map->layers[i].visible) draw_layer(target, map, sheet, scroll_x, scroll_y, i, scratch);
}
