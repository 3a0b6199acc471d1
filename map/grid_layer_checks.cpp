/*
 * Checks a map's integer grids and auto-layers against the limits the header sets, each check
 * ending in fail() with one line of text. check_grid_layers first bounds all grids' values
 * together with grids_fit. It then walks the stack once, checking each grid or auto-layer's names,
 * its optional groups, its own values or the grid it reads, and the tiles it laid, with the laid
 * tiles summed over all layers.
 */
#include "map/grid_layer_checks.h"

#include <cmath>

#include "base/one_line.h"
#include "base/refusal.h"
#include "map/object_checks.h"
#include "map/tile_map.h"

bool is_rule_kind(LayerKind kind) { return kind == LayerKind::IntGrid || kind == LayerKind::Auto; }

const Layer* grid_named(const std::vector<Layer>& stack, const std::string& name) {
    for (const Layer& l : stack)
        if (l.kind == LayerKind::IntGrid && l.name == name) return &l;
    return nullptr;
}

// The tests run in this order so that no product overflows 64 bits: width and height are each at
// most 2^24 before grids * width is formed, and that product is at most 2^24 before height
// multiplies it. For example, 2 grids of 4096 x 4096 give 33554432 values, past 16777216, so the
// result is false; zero grids always fit.
bool grids_fit(int64_t grids, int64_t width, int64_t height) {
    return grids == 0 || (width <= kMaxGridCells && height <= kMaxGridCells && grids * width <= kMaxGridCells &&
                          grids * width * height <= kMaxGridCells);
}

int64_t grid_count(const std::vector<Layer>& stack) {
    int64_t n = 0;
    // A bool adds as 0 or 1, so each grid layer counts one.
    for (const Layer& l : stack) n += l.kind == LayerKind::IntGrid;
    return n;
}

bool check_auto_tile(const AutoTile& t, int64_t cells, std::string& error) {
    if (t.tile < 0 || t.tile > INT16_MAX)
        return fail(error, "tile " + std::to_string(t.tile) + " is outside 0.." + std::to_string(INT16_MAX));
    if (t.flips > kFlipBits) return fail(error, "flips " + std::to_string(t.flips) + " are outside 0..7");
    // Written as a negated range test so that a NaN alpha, for which both comparisons are false,
    // is refused too.
    if (!(t.alpha >= 0 && t.alpha <= 1)) return fail(error, "alpha is outside 0..1");
    if (t.cell < 0 || t.cell >= cells)
        return fail(error, "cell " + std::to_string(t.cell) + " is not one of the map's " + std::to_string(cells));
    return true;
}

namespace {

std::string named(const Layer& l) {
    return std::string(l.kind == LayerKind::IntGrid ? "grid " : "auto-layer ") + quoted_excerpt(l.name);
}

bool check_names(const Layer& l, std::string& error) {
    std::string why;
    // The first bad name stops the chain; `why` then holds its reason, which gets the layer's kind
    // and name put before it.
    if (!check_name(l.name, "layer name", why) || !check_name(l.rules, "rules name", why) ||
        !check_name(l.source, "source name", why))
        return fail(error, named(l) + ": " + why);
    return true;
}

}  // namespace

bool check_grid_layers(const TileMap& map, std::string& error) {
    const int64_t cells = int64_t(map.width) * map.height;
    if (!grids_fit(grid_count(map.stack), map.width, map.height))
        return fail(error, std::to_string(grid_count(map.stack)) + " grids of " + std::to_string(cells) +
                               " cells are past the limit of " + std::to_string(kMaxGridCells) + " values");
    int64_t laid = 0;
    for (const Layer& l : map.stack) {
        if (!is_rule_kind(l.kind)) continue;
        if (!check_names(l, error)) return false;
        if (l.optional_groups.size() > kMaxOptionalGroups)
            return fail(error, named(l) + " turns on " + std::to_string(l.optional_groups.size()) +
                                   " optional groups, past the limit of " + std::to_string(kMaxOptionalGroups));
        if (l.kind == LayerKind::IntGrid) {
            if (l.name.empty()) return fail(error, "a grid layer has no name, which auto-layers read it by");
            // grid_named returns the first grid with that name, so a later grid with the same name
            // finds the earlier one and is refused.
            if (grid_named(map.stack, l.name) != &l) return fail(error, "two grid layers are named " + quoted_excerpt(l.name));
            if (int64_t(l.values.size()) != cells)
                return fail(error, named(l) + " holds " + std::to_string(l.values.size()) + " values for " +
                                       std::to_string(cells) + " cells");
            for (uint16_t v : l.values)
                if (v > kMaxGridValue)
                    return fail(error, named(l) + " holds the value " + std::to_string(v) + ", past " +
                                           std::to_string(kMaxGridValue));
        } else if (!grid_named(map.stack, l.source)) {
            return fail(error, named(l) + " reads the grid " + quoted_excerpt(l.source) + ", which is not in the map");
        }
        // The count is summed over all layers and checked before this layer's tiles are, so the
        // bound holds for the map as a whole.
        laid += int64_t(l.output.size());
        if (laid > kMaxAutoTiles)
            return fail(error, "the rules laid more than " + std::to_string(kMaxAutoTiles) + " tiles");
        for (const AutoTile& t : l.output)
            if (std::string why; !check_auto_tile(t, cells, why)) return fail(error, named(l) + ": " + why);
    }
    return true;
}
