#include "render/minimap.h"

#include <algorithm>
#include <vector>

#include "map/tile_sheet.h"
#include "platform/display.h"
#include "map/shown_layers.h"

namespace {

int sample_step(int cells, int block, int room) {
    return int64_t(cells) * block <= room ? 1 : (cells + room - 1) / room;
}

// Up to this many pixels of the rectangle across and down are drawn.
constexpr int kMaxSpan = 1024;

// For each drawn pixel along one axis: the cell the stretch shows there and the pixel of
// that cell's tile. Destination d of a stretch from s pixels to n reads source d * s / n.
struct Axis {
    int begin, end;  // drawn pixels of the target, end excluded
    int cell[kMaxSpan];
    int tile_pixel[kMaxSpan];

    Axis(int origin, int size, int clip_begin, int clip_end, int block, int step, int count, int ts) {
        begin = int(std::max<int64_t>(origin, clip_begin));
        end = int(std::min<int64_t>({int64_t(origin) + size, clip_end, int64_t(begin) + kMaxSpan}));
        const int64_t canvas = int64_t(block) * count;  // the drawn canvas area
        for (int d = begin; d < end; ++d) {
            const int64_t c = (d - int64_t(origin)) * canvas / size;
            cell[d - begin] = int(c / block) * step;
            tile_pixel[d - begin] = int(c % block) * ts / block;
        }
    }
};

// Where tile `index` lies on the sheet, without a division per pixel: for index < 2^15 and
// up to 480 tiles a row, (index * m) >> 24 with m = ceil(2^24 / per_row) is index / per_row.
struct SheetPlaces {
    int per_row, count;
    uint64_t m;

    explicit SheetPlaces(int ts)  // tiles wider than the sheet: none on it, and no division by 0
        : per_row(std::max(1, kSheetWidth / ts)),
          count(tiles_in_sheet(ts)),
          m(((uint64_t(1) << 24) + per_row - 1) / per_row) {}
    bool on_sheet(int index) const { return unsigned(index) < unsigned(count); }
    int row(int index) const { return int((uint64_t(index) * m) >> 24); }
};

// Tile indices are int16: at most this many are on the sheet.
constexpr int kMaxTiles = 1 << 15;

}  // namespace

int trunc_int(double v) { return int(std::clamp(v, double(INT32_MIN), double(INT32_MAX))); }

void MiniMap::set_rect(int32_t x_, int32_t y_, int32_t w_, int32_t h_) {
    x = float(x_);
    y = float(y_);
    w = float(w_);
    h = float(h_);
}

MiniMapLayout minimap_layout(const MiniMap& m, const TileMap& map) {
    MiniMapLayout c;
    c.cw = std::max(1, trunc_int(double(m.w) / map.width));
    c.ch = std::max(1, trunc_int(double(m.h) / map.height));
    c.step_x = sample_step(map.width, c.cw, kCanvasW - trunc_int(m.x));
    c.step_y = sample_step(map.height, c.ch, kCanvasH - trunc_int(m.y));
    c.cols = (map.width + c.step_x - 1) / c.step_x;
    c.rows = (map.height + c.step_y - 1) / c.step_y;
    return c;
}

namespace {

// Each pixel shows the top layer of `layers` (bottom to top) whose tile is on the sheet and not
// transparent there: what stretching every cell's tile, flipped, onto the canvas, lowest layer
// first, and then the canvas over the rectangle gave, computed for the pixels shown only.
// `colour(tile, x, y)` is pixel (x, y) of the cell's picture, 0 for transparent or off the sheet.
template <class Colour>
void paint(BITMAP* target, const TileMap& map, const Axis& across, const Axis& down, const std::vector<int>& layers,
           const Colour& colour) {
    const int64_t layer_cells = int64_t(map.width) * map.height;
    int open[kMaxSpan];  // pixels of the row no layer has covered yet
    for (int y = down.begin; y < down.end; ++y) {
        unsigned char* out = target->line[y] + across.begin;
        const int tile_y = down.tile_pixel[y - down.begin];
        const Tile* row = map.tiles.data() + int64_t(down.cell[y - down.begin]) * map.width;
        int n = across.end - across.begin;
        for (int i = 0; i < n; ++i) open[i] = i;
        // Layer by layer, so the loads of a row do not wait on one another.
        for (size_t l = layers.size(); l-- > 0 && n > 0;) {
            const Tile* cells = row + layers[l] * layer_cells;
            int still = 0;
            for (int o = 0; o < n; ++o) {
                const int i = open[o];
                const int c = colour(cells[across.cell[i]], across.tile_pixel[i], tile_y);
                out[i] = (unsigned char)c;
                open[still] = i;
                still += c == kTransparent;
            }
            n = still;
        }
        for (int o = 0; o < n; ++o) out[open[o]] = kBackground;
    }
}

}  // namespace

void draw_minimap(const MiniMap& m, BITMAP* target, const TileMap& map, BITMAP* sheet, bool all_layers,
                  int layer) {
    const int left = trunc_int(m.x), top = trunc_int(m.y);
    rectfill(target, left, top, trunc_int(double(m.x) + m.w), trunc_int(double(m.y) + m.h), kMinimapBacking);
    std::vector<int> layers;  // none: the canvas colour
    for_each_shown_layer(map, all_layers, layer, [&](int k) { layers.push_back(k); });
    const int w = trunc_int(m.w), h = trunc_int(m.h);
    if (w < 1 || h < 1) return;
    const int ts = map.tile_size;
    const MiniMapLayout c = minimap_layout(m, map);
    const Axis across(left, w, target->cl, target->cr, c.cw, c.step_x, c.cols, ts);
    const Axis down(top, h, target->ct, target->cb, c.ch, c.step_y, c.rows, ts);
    const SheetPlaces places(ts);
    const auto sheet_colour = [&](int index, TilePixel p) {
        const int r = places.row(index);
        return int(sheet->line[r * ts + p.y][(index - r * places.per_row) * ts + p.x]);
    };
    if (c.cw == 1 && c.ch == 1) {
        // One pixel a cell: every cell shows its picture's top-left pixel, for an unflipped
        // tile looked up in a table rather than all over the sheet.
        unsigned char top_left[kMaxTiles] = {};
        for (int index = 0; index < places.count && index < kMaxTiles; ++index)
            top_left[index] = (unsigned char)sheet_colour(index, {0, 0});
        paint(target, map, across, down, layers, [&](const Tile& t, int, int) {
            if (!places.on_sheet(t.index)) return int(kTransparent);
            if (t.flips & kFlipBits) return sheet_colour(t.index, unflipped_pixel(t.flips, 0, 0, ts));
            return int(top_left[t.index]);
        });
        return;
    }
    if (c.cw == 1 && places.count <= across.end - across.begin) {
        // One pixel across a cell (a map far wider than high): a row's colours depend on the
        // tile alone, for unflipped tiles looked up once a row for every tile rather than once
        // a pixel.
        unsigned char row_colour[kMaxTiles];
        int table_y = -1;
        paint(target, map, across, down, layers, [&](const Tile& t, int, int tile_y) {
            if (!places.on_sheet(t.index)) return int(kTransparent);
            if (t.flips & kFlipBits) return sheet_colour(t.index, unflipped_pixel(t.flips, 0, tile_y, ts));
            if (tile_y != table_y) {
                table_y = tile_y;
                for (int i = 0; i < places.count; ++i) row_colour[i] = (unsigned char)sheet_colour(i, {0, tile_y});
            }
            return int(row_colour[t.index]);
        });
        return;
    }
    paint(target, map, across, down, layers, [&](const Tile& t, int tile_x, int tile_y) {
        if (!places.on_sheet(t.index)) return int(kTransparent);
        if (t.flips & kFlipBits) return sheet_colour(t.index, unflipped_pixel(t.flips, tile_x, tile_y, ts));
        return sheet_colour(t.index, {tile_x, tile_y});
    });
}

void draw_viewport(MiniMap& m, BITMAP* target, const TileMap& map, float sx, float sy, int zoom) {
    const double map_w = double(map.tile_size) * map.width;
    const double map_h = double(map.tile_size) * map.height;
    m.vx = float((sx / map_w) * m.w);
    m.vy = float((sy / map_h) * m.h);
    m.vw = float((kScreenW * zoom / map_w) * m.w);
    m.vh = float((kScreenH * zoom / map_h) * m.h);
    const auto box = [&] {
        rect(target, trunc_int(double(m.x) + m.vx), trunc_int(double(m.y) + m.vy),
             trunc_int(double(m.x) + m.vx + m.vw), trunc_int(double(m.y) + m.vy + m.vh), kInk);
    };
    if (zoom == 1) return box();
    // Zoomed out, the box often outgrows a small map's picture; it stays off the buttons around.
    int cl = 0, ct = 0, cr = 0, cb = 0;
    get_clip_rect(target, &cl, &ct, &cr, &cb);
    add_clip_rect(target, trunc_int(m.x), trunc_int(m.y), trunc_int(double(m.x) + m.w), trunc_int(double(m.y) + m.h));
    box();
    set_clip_rect(target, cl, ct, cr, cb);
}
