// Drawing a loaded map as the editor's view does (render/map_view, render/rule_layer_view), into
// a target of any size, each cell and laid tile turned and mirrored by its flips.
#include "tilemap/tilemap_allegro.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "map/tile_sheet.h"

static_assert(TM_IMAGE_SIZE == kViewTileSize, "the view's image size");

namespace {

constexpr int kSide = kViewTileSize;

constexpr uint8_t kFlips = TM_FLIP_HORIZONTAL | TM_FLIP_VERTICAL | TM_FLIP_DIAGONAL;

// The image-sized bitmaps a call draws through, made when first needed: one that flipped images
// are copied into (the sprite functions flip a whole bitmap, not a part of the sheet), one that
// a faded tile is drawn whole into before the dither lets part of it through.
class Scratch {
public:
    explicit Scratch(BITMAP* sheet) : sheet_(sheet) {}
    ~Scratch() {
        if (image_) destroy_bitmap(image_);
        if (faded_) destroy_bitmap(faded_);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    BITMAP* image() { return made(image_); }
    BITMAP* faded() { return made(faded_); }

private:
    BITMAP* made(BITMAP*& b) {
        if (!b) b = create_bitmap_ex(bitmap_color_depth(sheet_), kSide, kSide);
        return b;
    }
    BITMAP* sheet_;
    BITMAP* image_ = nullptr;
    BITMAP* faded_ = nullptr;
};

// The editor's dither (render/rule_layer_view): a Bayer matrix spreads any share of its cells
// evenly, and the palette's colours stay the art's own.
constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
bool dither_shows(float alpha, int x, int y) { return alpha * 16 > float(kBayer[y & 3][x & 3]); }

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

// Sheet image `index` (on the sheet) masked, with its top-left at (x, y).
void draw_image(BITMAP* target, BITMAP* sheet, Scratch& scratch, int index, uint8_t flips, int x, int y) {
    const SheetRect src = tile_source_rect(index, kSide);
    if (!(flips & kFlips)) masked_blit(sheet, target, src.left, src.top, x, y, kSide, kSide);
    else if (BITMAP* s = scratch.image()) draw_flipped(target, sheet, s, src, x, y, flips & kFlips);
    // else out of memory: the flipped image is left out
}

void draw_faded(BITMAP* target, BITMAP* sheet, Scratch& scratch, const tm_auto_tile& t, int x, int y) {
    BITMAP* whole = scratch.faded();
    if (!whole) return;
    const int mask = bitmap_mask_color(whole);
    clear_to_color(whole, mask);
    draw_image(whole, sheet, scratch, t.index, t.flips, 0, 0);
    for (int j = 0; j < kSide; ++j)
        for (int i = 0; i < kSide; ++i) {
            const int c = getpixel(whole, i, j), tx = x + i, ty = y + j;
            if (c != mask && tx >= target->cl && ty >= target->ct && tx < target->cr && ty < target->cb &&
                dither_shows(t.alpha, tx, ty))
                putpixel(target, tx, ty, c);
        }
}

void draw_tiles(BITMAP* target, const tm_auto_tile* tiles, int count, BITMAP* sheet, int scroll_x, int scroll_y,
                Scratch& scratch) {
    if (!target || !tiles || !sheet) return;
    for (int k = 0; k < count; ++k) {
        const tm_auto_tile& t = tiles[k];
        if (!tile_on_sheet(t.index, kSide) || !(t.alpha > 0)) continue;
        const int64_t x = int64_t(t.x) - scroll_x, y = int64_t(t.y) - scroll_y;
        if (x + kSide <= 0 || y + kSide <= 0 || x >= target->w || y >= target->h) continue;
        if (t.alpha >= 1) draw_image(target, sheet, scratch, t.index, t.flips, int(x), int(y));
        else draw_faded(target, sheet, scratch, t, int(x), int(y));
    }
}

void draw_layer(BITMAP* target, const tm_map* map, BITMAP* sheet, int scroll_x, int scroll_y,
                int layer, Scratch& scratch) {
    if (!target || !map || !sheet || layer < 0 || layer >= map->layer_count) return;
    const tm_layer& l = map->layers[layer];
    if (l.kind == TM_GRID_LAYER || l.kind == TM_AUTO_LAYER)
        return draw_tiles(target, l.tiles, l.tile_count, sheet, scroll_x, scroll_y, scratch);
    const tm_cell* cells = l.cells;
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
            draw_image(target, sheet, scratch, c.index, c.flips, (i - x0) * ts - rx, (j - y0) * ts - ry);
        }
}

}  // namespace

extern "C" void tm_draw_layer(BITMAP* target, const tm_map* map, BITMAP* sheet, int scroll_x,
                              int scroll_y, int layer) {
    Scratch scratch(sheet);
    draw_layer(target, map, sheet, scroll_x, scroll_y, layer, scratch);
}

extern "C" void tm_draw_tiles(BITMAP* target, const tm_auto_tile* tiles, int count, BITMAP* sheet, int scroll_x,
                              int scroll_y) {
    Scratch scratch(sheet);
    draw_tiles(target, tiles, count, sheet, scroll_x, scroll_y, scratch);
}

extern "C" void tm_draw(BITMAP* target, const tm_map* map, BITMAP* sheet, int scroll_x,
                        int scroll_y) {
    if (!map) return;
    Scratch scratch(sheet);
    for (int i = 0; i < map->layer_count; ++i)
        if (map->layers[i].visible) draw_layer(target, map, sheet, scroll_x, scroll_y, i, scratch);
}
