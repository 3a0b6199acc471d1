/*
 * Brings the platform up as the options ask, allocates an 8-bit back buffer, loads the named or
 * default datafile and its terrain sets, and prints a reason and exits on the first failure.
 * take_datafile_rules then reads the datafile's rule layers, builds an opaque-tile table for each
 * from the tile sheet's pixels, and gives both to the document.
 */
#include "app/startup.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "app/default_datafile.h"
#include "base/one_line.h"
#include "edit/rule_refresh.h"
#include "map/opaque_tiles.h"
#include "map/tile_art.h"
#include "platform/display.h"
#include "platform/platform.h"

TerrainSets startup(const EditorOptions& options) {
    // platform::init replaces this with the reason when it fails.
    const char* failed = "";
    if (!platform::init(options.screen, failed)) {
        std::fprintf(stderr, "tilemap: %s\n", failed);
        std::exit(kExitNoGraphics);
    }
    buffer = create_bitmap_ex(8, kScreenW, kScreenH);
    if (!buffer) {
        std::fprintf(stderr, "tilemap: out of memory for the screen bitmaps\n");
        std::exit(kExitNoGraphics);
    }
    std::string why;
    const std::string data = options.data_named ? options.data : default_datafile(running_program());
    datafile = load_checked_datafile(data.c_str(), why);
    if (!datafile) {
        std::fprintf(stderr, "tilemap: cannot use %s: %s\n", one_line(data).c_str(), why.c_str());
        std::exit(kExitNoDatafile);
    }
    TerrainSets terrains;
    if (!datafile_terrains(datafile, terrains, why)) {
        std::fprintf(stderr, "tilemap: cannot use %s: %s\n", one_line(data).c_str(), why.c_str());
        std::exit(kExitNoDatafile);
    }
    platform::set_palette(editor_palette());
    return terrains;
}

void take_datafile_rules(Document& d) {
    RuleLayers rules;
    std::string why;
    // An unreadable rules object leaves its reason in why; with no datafile, why stays empty, so
    // no note is set.
    if (!datafile || !datafile_rules(datafile, rules, why)) rules.clear();
    std::vector<std::vector<bool>> opaque;
    if (!rules.empty()) {
        TileArt art;  // only its pixels, which opaque_tiles reads
        BITMAP* sheet = tile_sheet();
        // Copies the sheet row by row: pixel x=3, y=2 lands at index 2*kSheetWidth+3.
        for (int y = 0; y < kSheetHeight; ++y)
            for (int x = 0; x < kSheetWidth; ++x)
                art.pixels[size_t(y) * kSheetWidth + size_t(x)] = uint8_t(sheet->line[y][x]);
        // opaque[i] belongs to rules[i], one table per layer at that layer's tile size.
        for (const RuleLayer& r : rules) opaque.push_back(opaque_tiles(art, r.tile_size));
    }
    take_rules(d, std::move(rules), std::move(opaque));
    if (!why.empty()) d.rules_note = "no rules: " + why;
}
