/*
 * Reads an LDtk project's rules for a sheet made from a single tileset image: read_ldtk_rules does
 * the checking, then the text is parsed again to reach tileset fields the rule layers do not keep.
 * Every layer that lays tiles must use one and the same tileset, whose pixel size must match the
 * image and whose grid size must match the layer's cells. Each tile id is then moved from the
 * tileset's grid to the sheet's, and rule_layers_valid checks the result before `layers` is
 * replaced.
 */
#include "formats/ldtk/ldtk_sheet_rules.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "base/one_line.h"
#include "base/refusal.h"
#include "formats/ldtk/ldtk_rules.h"
#include "map/auto_rule_checks.h"
#include "map/tile_sheet.h"

namespace {

using nlohmann::json;

// read_ldtk_rules has checked these fields; what is missing reads as 0.
int32_t whole(const json& j, const char* key) {
    const auto it = j.find(key);
    return it != j.end() && it->is_number_integer() ? it->get<int32_t>() : 0;
}

std::string text_of(const json& j, const char* key) {
    const auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : "";
}

bool lays_tiles(const RuleLayer& l) {
    for (const AutoRuleGroup& g : l.groups)
        for (const AutoRule& r : g.rules)
            if (!r.tiles.empty()) return true;
    return false;
}

}  // namespace

bool read_ldtk_rules_for_sheet(std::string_view text, int image_width, int image_height, RuleLayers& layers,
                               std::string& error) {
    RuleLayers read;
    if (!read_ldtk_rules(text, read, error)) return false;
    // read_ldtk_rules has just parsed the same text, so this parse succeeds and defs.layers
    // exists.
    const json doc = json::parse(text.begin(), text.end(), nullptr, false);
    const json& defs = doc["defs"];
    // The tileset of each layer that lays tiles, by the layer's place in `read`.
    std::vector<const json*> tileset_of(read.size(), nullptr);
    const json* used = nullptr;
    for (const json& d : defs["layers"]) {
        // Names are unique among the read layers, so at most one matches.
        const auto l = std::find_if(read.begin(), read.end(), [&](const RuleLayer& r) {
            return r.name == text_of(d, "identifier");
        });
        // Skipped layers keep a null entry here and keep their tile ids as read.
        if (l == read.end() || !lays_tiles(*l)) continue;
        const int32_t uid = whole(d, "tilesetDefUid");
        const json* tileset = nullptr;
        for (const json& t : defs["tilesets"])
            if (whole(t, "uid") == uid) tileset = &t;
        // A layer that lays tiles found its tileset in read_ldtk_rules, so `tileset` is not null
        // here; tilesets are compared as objects.
        if (used && tileset != used)
            return fail(error, "the rules use the tilesets " + quoted_excerpt(text_of(*used, "identifier")) + " and " +
                                   quoted_excerpt(text_of(*tileset, "identifier")) + "; a sheet holds one");
        used = tileset;
        tileset_of[size_t(l - read.begin())] = tileset;
    }
    if (used && (whole(*used, "pxWid") != image_width || whole(*used, "pxHei") != image_height))
        return fail(error, "the tileset " + quoted_excerpt(text_of(*used, "identifier")) + " is " +
                               std::to_string(whole(*used, "pxWid")) + "x" + std::to_string(whole(*used, "pxHei")) +
                               ", the image " + std::to_string(image_width) + "x" + std::to_string(image_height));
    for (size_t i = 0; i < read.size(); ++i) {
        if (!tileset_of[i]) continue;
        RuleLayer& l = read[i];
        const json& t = *tileset_of[i];
        const int32_t size = whole(t, "tileGridSize"), spacing = whole(t, "spacing"), padding = whole(t, "padding");
        const std::string where = "layer " + quoted_excerpt(l.name);
        if (size != l.tile_size)
            return fail(error, where + ": its tileset's tiles are " + std::to_string(size) + " pixels, its cells " +
                                   std::to_string(l.tile_size));
        // Unlike read_tileset this keeps at least 1 column, so the division below never divides by
        // 0; a 256-pixel-wide image of 16-pixel tiles with no spacing or padding has 16.
        const int32_t columns = std::max<int32_t>(
            1, int32_t(std::ceil(double(image_width - padding * 2) / double(size + spacing))));
        for (AutoRuleGroup& g : l.groups)
            for (AutoRule& r : g.rules)
                for (std::vector<RuleTile>& alternative : r.tiles)
                    for (RuleTile& tile : alternative) {
                        const int64_t x = padding + int64_t(tile.tile % columns) * (size + spacing);
                        const int64_t y = padding + int64_t(tile.tile / columns) * (size + spacing);
                        // The tile must start on a multiple of its size and end within what
                        // whole_tiles_width and whole_tiles_height give for that size; with tiles
                        // of 16 and spacing 1, tile 1 lies at x = 17 and is refused.
                        if (x % size != 0 || y % size != 0 || x + size > whole_tiles_width(size) ||
                            y + size > whole_tiles_height(size))
                            return fail(error, where + " rule " + std::to_string(r.uid) + ": tile " +
                                                   std::to_string(tile.tile) + " lies at pixel " + std::to_string(x) +
                                                   "," + std::to_string(y) + ", on no whole sheet cell of " +
                                                   std::to_string(size));
                        // Renumbered in the sheet's kSheetWidth / size columns: in the 16-column
                        // example tile 17 lies at (16, 16) and, with W such columns, becomes W +
                        // 1. Column and row offsets are left unchanged.
                        tile.tile = int32_t(y / size * (kSheetWidth / size) + x / size);
                    }
    }
    // `layers` is replaced only once these checks pass.
    if (!rule_layers_valid(read, error)) return false;
    layers = std::move(read);
    return true;
}
