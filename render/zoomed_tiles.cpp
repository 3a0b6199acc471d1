/*
 * Keeps one bitmap for zoom 2 and one for zoom 4, each holding every sheet tile shrunk in all
 * eight orientations. Each bitmap is made on first use and remade when the sheet bitmap changes.
 * draw_zoomed_tile picks the bitmap for its zoom and finds the tile's place in the band of its
 * flips. It then copies the tile's nonzero pixels itself when the tile is wholly inside the clip
 * rectangle, and through masked_blit otherwise. forget_zoomed_tiles destroys both bitmaps, and the
 * next draw builds them again.
 */
#include "render/zoomed_tiles.h"

#include "map/tile_flips.h"
#include "map/tile_sheet.h"

namespace {

constexpr int kOrientations = 8;  // every combination of the three flip bits
constexpr int kColumns = kSheetWidth / kViewTileSize;
constexpr int kRows = kSheetHeight / kViewTileSize;

// One zoom's shrunk sheet: the tiles at the sheet's places, once for each orientation f in
// the band of rows f.
class ShrunkSheet {
public:
    explicit ShrunkSheet(int zoom) : zoom_(zoom), side_(kViewTileSize / zoom) {}

    BITMAP* images(BITMAP* sheet) {
        // A different bitmap, pixel buffer or size is taken as another sheet, so the images are
        // rebuilt.
        if (sheet != sheet_ || sheet->line[0] != pixels_ || sheet->w != w_ || sheet->h != h_) make(sheet);
        return images_;
    }
    int side() const { return side_; }

    void clear() {
        if (images_) destroy_bitmap(images_);
        images_ = nullptr;
        sheet_ = nullptr;
        pixels_ = nullptr;
    }

private:
    void make(BITMAP* sheet) {
        clear();
        sheet_ = sheet;
        pixels_ = sheet->line[0];
        w_ = sheet->w;
        h_ = sheet->h;
        // Holds kColumns by kRows tiles of side_ pixels, in eight bands down, one band per
        // orientation.
        images_ = create_bitmap_ex(8, kColumns * side_, kRows * side_ * kOrientations);
        for (int f = 0; f < kOrientations; ++f)
            for (int index = 0; index < kColumns * kRows; ++index) {
                const SheetRect src = tile_source_rect(index, kViewTileSize);
                const int left = index % kColumns * side_, top = (f * kRows + index / kColumns) * side_;
                for (int y = 0; y < side_; ++y)
                    for (int x = 0; x < side_; ++x) {
                        const TilePixel to = flipped_pixel(uint8_t(f), x, y, side_);
                        // Samples every zoom_-th source pixel, so at zoom 4 column x = 1 reads
                        // source column 4. Each sample is written where flip f moves it.
                        images_->line[top + to.y][left + to.x] = sheet->line[src.top + zoom_ * y][src.left + zoom_ * x];
                    }
            }
    }

    int zoom_, side_;
    BITMAP* sheet_ = nullptr;
    unsigned char* pixels_ = nullptr;
    int w_ = 0, h_ = 0;
    BITMAP* images_ = nullptr;
};

// These two are shared by every call, and each lives until forget_zoomed_tiles or a new sheet.
ShrunkSheet half(2), quarter(4);

}  // namespace

void forget_zoomed_tiles() {
    half.clear();
    quarter.clear();
}

void draw_zoomed_tile(BITMAP* target, BITMAP* sheet, int index, int zoom, uint8_t f, int x, int y) {
    ShrunkSheet& shrunk = zoom == 2 ? half : quarter;
    BITMAP* images = shrunk.images(sheet);
    const int s = shrunk.side();
    // Flip bits outside kFlipBits are dropped, and each orientation's band starts kRows tiles
    // further down.
    const int left = index % kColumns * s, top = ((f & kFlipBits) * kRows + index / kColumns) * s;
    // A tile wholly inside, the common case, is copied here: masked_blit's clipping and dispatch
    // would cost more than its few pixels.
    if (x < target->cl || y < target->ct || x + s > target->cr || y + s > target->cb) {
        masked_blit(images, target, left, top, x, y, s, s);
        return;
    }
    // Colour 0 is skipped, so this path leaves the same pixels as masked_blit would.
    for (int row = 0; row < s; ++row) {
        const unsigned char* from = images->line[top + row] + left;
        unsigned char* to = target->line[y + row] + x;
        for (int i = 0; i < s; ++i)
            if (from[i] != 0) to[i] = from[i];
    }
}
