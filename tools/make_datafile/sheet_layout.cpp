/*
 * Builds the whole tile sheet into one byte buffer, one tile at a time. Each of the 480 tile
 * indices selects a family from kFamilies and a variant 0-14, and is drawn on a scratch TileCanvas
 * with its own seeded Rng. It must then pass three checks: no reserved colour, transparency
 * matching the family kind, and no exact repeat of an earlier tile. A passing tile is copied into
 * its cell, and the first failure stops the build with a message naming the tile.
 */
#include "tools/make_datafile/sheet_layout.h"

#include <array>
#include <cstddef>
#include <cstdio>
#include <set>

#include "tools/make_datafile/families.h"

namespace make_datafile {

namespace {

using DrawFn = void (*)(TileCanvas&, int, Rng&);

struct Family {
    const char* name;
    DrawFn draw;
    bool sprite;  // true: transparent background; false: fully opaque
};

// 480 / 15 = 32 families, two per 30-tile row; kFamilies lists them in that order, so family k
// owns tiles 15k to 15k + 14.
constexpr int kFamilyCount = kTileCount / kFamilyWidth;  // 32

// In sheet order, two to a row.
const Family kFamilies[kFamilyCount] = {
    {"grass", draw_grass, false},          {"dirt", draw_dirt, false},
    {"sand", draw_sand, false},            {"water", draw_water, false},
    {"stone", draw_stone, false},          {"cobble", draw_cobble, false},
    {"brick", draw_brick, false},          {"planks", draw_planks, false},
    {"roof", draw_roof, false},            {"lava", draw_lava, false},
    {"ice", draw_ice, false},              {"snow", draw_snow, false},
    {"metal", draw_metal, false},          {"crate", draw_crate, false},
    {"door", draw_door, false},            {"window", draw_window, false},
    {"grass-dirt edge", draw_grass_dirt, false}, {"shore", draw_shore, false},
    {"ladder", draw_ladder, true},         {"fence", draw_fence, true},
    {"flowers", draw_flowers, true},       {"bush", draw_bush, true},
    {"tree", draw_tree, true},             {"rock", draw_rock, true},
    {"coins and gems", draw_treasure, true}, {"pipe", draw_pipe, true},
    {"mushroom", draw_mushroom, true},     {"light and sign", draw_light_or_sign, true},
    {"container", draw_container, true},   {"hazard and platform", draw_hazard_or_platform, true},
    {"plant", draw_plant, true},           {"item", draw_item, true},
};

bool uses_reserved(const TileCanvas& t) {
    for (uint8_t c : t.px)
        if (is_reserved_colour(c)) return true;
    return false;
}

bool has_transparent(const TileCanvas& t) {
    for (uint8_t c : t.px)
        if (c == kTransparent) return true;
    return false;
}

}  // namespace

bool build_sheet(std::vector<uint8_t>& sheet, std::string& error) {
    sheet.assign(static_cast<size_t>(kSheetWidth * kSheetHeight), kTransparent);
    std::set<std::array<uint8_t, kTile * kTile>> seen;
    for (int i = 0; i < kTileCount; ++i) {
        const Family& f = kFamilies[i / kFamilyWidth];
        const int variant = i % kFamilyWidth;
        TileCanvas t;
        // The seed depends only on the tile index (tile 0 gets 17, tile 1 gets 7936), so each tile
        // draws the same on every run however many draws other tiles make.
        Rng rng(static_cast<uint32_t>(i) * 7919u + 17u);
        f.draw(t, variant, rng);
        char where[96];
        std::snprintf(where, sizeof where, "tile %d (%s %d)", i, f.name, variant);
        if (uses_reserved(t)) { error = std::string(where) + " uses a reserved colour"; return false; }
        if (f.sprite != has_transparent(t)) {
            error = std::string(where) + (f.sprite ? " has no transparent pixel" : " has a transparent pixel");
            return false;
        }
        if (!seen.insert(t.px).second) { error = std::string(where) + " repeats an earlier tile"; return false; }
        // Tile 345 (rock variant 0) lands at left 16 * 15 = 240, top 16 * 11 = 176, the second
        // half of row 11.
        const int left = kTile * (i % kColumns), top = kTile * (i / kColumns);
        for (int y = 0; y < kTile; ++y)
            for (int x = 0; x < kTile; ++x)
                sheet[static_cast<size_t>((top + y) * kSheetWidth + left + x)] = t.get(x, y);
    }
    return true;
}

}  // namespace make_datafile
