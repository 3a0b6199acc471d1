// An integer grid's or auto-layer's part of the view: the tiles its rules laid and, for a grid,
// its values as colours over them.
#pragma once

#include <allegro.h>

#include <cstddef>
#include <cstdint>

#include "map/auto_rules.h"
#include "map/tile_map.h"

// What drawing a grid's values needs: the rule layers that give their colours, the palette
// they are matched in, and whether they are shown at all (I).
struct GridLook {
    const RuleLayers* rules = nullptr;
    const RGB* palette = nullptr;
    bool values = false;
};

// The layer at stack place `place`: its output in drawing order (of its chunks, Layer::chunks,
// only those whose tiles can reach the target), each tile with its flips at its own pixel
// position (off the grid where the rules put it), a tile of alpha below 1 drawn through a 4x4
// ordered dither of that share of its pixels; then, for a grid with `look.values`,
// every cell of a value other than 0 in its value's colour over half its pixels in the same
// dither, so the art beneath shows through. Tiles off the sheet are skipped.
void draw_rule_layer(BITMAP* target, const TileMap& map, size_t place, BITMAP* sheet, int32_t sx, int32_t sy,
                     int zoom, const GridLook& look);
// Alpha 0..1 as the share of the 4x4 dither pattern's pixels drawn; (x, y) on the target.
bool dither_shows(float alpha, int x, int y);
