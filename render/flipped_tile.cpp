/*
 * Draws one tile with its flip bits. Unflipped tiles are masked-blitted straight from the sheet,
 * and flipped ones go through a cache of per-tile bitmaps. The cache holds sub-bitmaps of the
 * sheet and, for the diagonal flip, transposed 8-bit copies. It is rebuilt whenever the sheet's
 * address, first pixel row, size or tile side changes. The horizontal and vertical mirrors are
 * then applied by Allegro's sprite calls on whichever image was fetched.
 */
#include "render/flipped_tile.h"

#include <vector>

#include "map/tile_flips.h"
#include "map/tile_sheet.h"

namespace {

// Each tile's part of one sheet as a bitmap of its own, for the sprite calls, and its
// transposed copy once a cell needs one.
class TileImages {
public:
    BITMAP* image(BITMAP* sheet, int index, int s, bool transposed) {
        // Any such change drops every cached image, because the source rectangles and the tile
        // count depend on the sheet and the side.
        if (sheet != sheet_ || sheet->line[0] != pixels_ || sheet->w != w_ || sheet->h != h_ || s != s_)
            reset(sheet, s);
        const SheetRect src = tile_source_rect(index, s);
        BITMAP*& b = (transposed ? turned_ : parts_)[size_t(index)];
        if (b) return b;
        // The plain image is a sub-bitmap sharing the sheet's pixels, so no copy is made.
        if (!transposed) return b = create_sub_bitmap(sheet, src.left, src.top, s, s);
        b = create_bitmap_ex(8, s, s);
        for (int y = 0; y < s; ++y)
            for (int x = 0; x < s; ++x) b->line[x][y] = sheet->line[src.top + y][src.left + x];
        return b;
    }

    void clear() {
        for (std::vector<BITMAP*>* v : {&parts_, &turned_}) {
            for (BITMAP* b : *v)
                if (b) destroy_bitmap(b);
            v->clear();
        }
        sheet_ = nullptr;
        pixels_ = nullptr;
    }

private:
    void reset(BITMAP* sheet, int s) {
        // clear destroys the old bitmaps before the vectors are resized to the new sheet's tile
        // count.
        clear();
        sheet_ = sheet;
        pixels_ = sheet->line[0];
        w_ = sheet->w;
        h_ = sheet->h;
        s_ = s;
        parts_.assign(size_t(tiles_in_sheet(s)), nullptr);
        turned_.assign(size_t(tiles_in_sheet(s)), nullptr);
    }

    BITMAP* sheet_ = nullptr;
    unsigned char* pixels_ = nullptr;
    int w_ = 0, h_ = 0, s_ = 0;
    std::vector<BITMAP*> parts_, turned_;  // by tile index
};

TileImages images;

}  // namespace

void forget_flipped_tiles() { images.clear(); }

void draw_flipped_tile(BITMAP* target, BITMAP* sheet, int index, int s, uint8_t f, int x, int y) {
    // Bits outside the flip mask are ignored.
    f &= kFlipBits;
    if (f == 0) {
        const SheetRect src = tile_source_rect(index, s);
        masked_blit(sheet, target, src.left, src.top, x, y, s, s);
        return;
    }
    // The copy holds the tile with x and y swapped; the mirrors follow it.
    BITMAP* image = images.image(sheet, index, s, (f & kFlipDiagonal) != 0);
    switch (f & (kFlipHorizontal | kFlipVertical)) {
        case 0: draw_sprite(target, image, x, y); break;
        case kFlipHorizontal: draw_sprite_h_flip(target, image, x, y); break;
        case kFlipVertical: draw_sprite_v_flip(target, image, x, y); break;
        default: draw_sprite_vh_flip(target, image, x, y);
    }
}
