// LDtk judges the rules: every auto-layer of its own sample projects, run from its grids,
// seeds and optional groups, must lay exactly the tiles LDtk saved, in LDtk's order.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "formats/ldtk/ldtk_rules.h"
#include "map/auto_layer_run.h"
#include "map/tile_flips.h"

namespace {

using nlohmann::json;

// Reads a sample project whole, as bytes, from the fixtures folder; a file that cannot be opened
// gives an empty string.
std::string sample(const std::string& name) {
    std::ifstream in(std::string(TILEMAP_FIXTURES) + "/ldtk/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// LDtk's tile as the model keeps it: "f" bit 0 mirrors X, bit 1 Y.
AutoTile saved_tile(const json& t) {
    AutoTile a;
    a.x = t["px"][0].get<int32_t>();
    a.y = t["px"][1].get<int32_t>();
    a.tile = t["t"].get<int32_t>();
    const int f = t["f"].get<int>();
    // Only bits 0 and 1 of "f" are used, mapped onto the model's flip flags.
    a.flips = uint8_t(((f & 1) ? kFlipHorizontal : 0) | ((f & 2) ? kFlipVertical : 0));
    a.alpha = t["a"].get<float>();
    // "d" holds the rule uid, then the cell index, and both take part in the comparison of laid
    // and saved tiles.
    a.rule = t["d"][0].get<int32_t>();
    a.cell = t["d"][1].get<int32_t>();
    return a;
}

// Gives every compared field of a tile, for the failure message.
std::string described(const AutoTile& a) {
    return "tile " + std::to_string(a.tile) + " at " + std::to_string(a.x) + "," + std::to_string(a.y) + " flips " +
           std::to_string(a.flips) + " alpha " + std::to_string(a.alpha) + " rule " + std::to_string(a.rule) +
           " cell " + std::to_string(a.cell);
}

// Totals for one project, checked against the expected counts so that a sample whose layers were
// skipped does not pass unnoticed.
struct Tally {
    int layers = 0;
    size_t tiles = 0;
};

void judge_project(const std::string& name, Tally& tally) {
    const std::string text = sample(name);
    RuleLayers rules;
    std::string error;
    ASSERT_TRUE(read_ldtk_rules(text, rules, error)) << error;
    const json doc = json::parse(text);
    // opaqueTiles is a string of '1' and '0' characters, one per tile; a tileset without it gets
    // an empty list.
    std::map<int32_t, std::vector<bool>> opaque;  // by tileset uid
    for (const json& t : doc["defs"]["tilesets"]) {
        const std::string bits = t["cachedPixelData"].value("opaqueTiles", "");
        std::vector<bool>& o = opaque[t["uid"].get<int32_t>()];
        for (char c : bits) o.push_back(c == '1');
    }
    std::map<int32_t, json> defs;
    // Layer definitions keyed by uid, so each level's layer instances can find theirs.
    for (const json& l : doc["defs"]["layers"]) defs[l["uid"].get<int32_t>()] = l;
    for (const json& level : doc["levels"]) {
        for (const json& li : level["layerInstances"]) {
            const json& def = defs.at(li["layerDefUid"].get<int32_t>());
            // Only grid and auto-layers carry rules; other layer types are skipped.
            if (li["__type"] != "IntGrid" && li["__type"] != "AutoLayer") continue;
            // A layer without a tileset lays no tiles and is not judged.
            if (def["tilesetDefUid"].is_null()) continue;
            // A grid layer reads its own values; an auto-layer takes them from its source layer's
            // instance in the same level.
            const json* source = &li;
            if (li["__type"] == "AutoLayer")
                for (const json& s : level["layerInstances"])
                    if (s["layerDefUid"] == def["autoSourceLayerDefUid"]) source = &s;
            // The source grid must be as wide as the layer for its values to line up cell by cell.
            ASSERT_EQ((*source)["__cWid"], li["__cWid"]);
            const std::string where = name + " level " + level["identifier"].get<std::string>() + " layer " +
                                      li["__identifier"].get<std::string>();
            const auto layer = std::find_if(rules.begin(), rules.end(), [&](const RuleLayer& r) {
                return r.name == li["__identifier"].get<std::string>();
            });
            ASSERT_NE(layer, rules.end()) << where;
            const std::vector<uint16_t> values = (*source)["intGridCsv"].get<std::vector<uint16_t>>();
            // The uids of the optional groups this layer instance has turned on.
            const std::vector<int32_t> optional = li["optionalRules"].get<std::vector<int32_t>>();
            const AutoLayerRun run{*layer,
                                   values,
                                   li["__cWid"].get<int32_t>(),
                                   li["__cHei"].get<int32_t>(),
                                   li["seed"].get<int32_t>(),
                                   optional,
                                   opaque[def["tilesetDefUid"].get<int32_t>()]};
            const std::vector<AutoTile> laid = run_auto_rules(run);
            std::vector<AutoTile> saved;
            for (const json& t : li["autoLayerTiles"]) saved.push_back(saved_tile(t));
            size_t same = 0;
            while (same < laid.size() && same < saved.size() && laid[same] == saved[same]) ++same;
            EXPECT_EQ(same, saved.size()) << where << ": " << saved.size() << " tiles saved, " << laid.size()
                                          << " laid; the first to differ: saved "
                                          << (same < saved.size() ? described(saved[same]) : "none") << ", laid "
                                          << (same < laid.size() ? described(laid[same]) : "none");
            // Checked apart from the prefix, so extra tiles laid past the saved ones also fail.
            EXPECT_EQ(laid.size(), saved.size()) << where;
            ++tally.layers;
            tally.tiles += saved.size();
        }
    }
}

TEST(LdtkSamples, EveryAutoLayerLaysTheTilesLdtkSavedInItsOrder) {
    struct Project {
        const char* name;
        int layers;
        size_t tiles;
    };
    const Project projects[] = {
        {"AutoLayers_1_basic.ldtk", 1, 984},
        {"AutoLayers_2_stamps.ldtk", 1, 118},
        {"AutoLayers_4_Assistant.ldtk", 1, 249},
        {"AutoLayers_5_Advanced.ldtk", 2, 1114},
        {"Test_file_for_API_showing_all_features.ldtk", 8, 358},
        {"Typical_TopDown_example.ldtk", 9, 2282},
    };
    for (const Project& p : projects) {
        // The trace adds the project name to each failure inside judge_project. Its ASSERTs return
        // from judge_project only, so the next project still runs.
        SCOPED_TRACE(p.name);
        Tally tally;
        judge_project(p.name, tally);
        EXPECT_EQ(tally.tiles, p.tiles);
        EXPECT_EQ(tally.layers, p.layers);
    }
}

}  // namespace
