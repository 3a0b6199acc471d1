// One map open in the editor: the map, its history, the file it belongs to, and what the tools
// need of the datafile it is drawn from. Whatever reads or changes it is handed it; a world of
// several maps is a list of these.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "edit/history.h"
#include "map/auto_rules.h"
#include "map/terrain_set.h"
#include "map/tile_map.h"

struct Document {
    TileMap map;
    History history;         // the map's changes, for undo and redo
    std::string file_name;   // as typed or given; empty before the map has a file
    TerrainSets terrains;    // the datafile's, for the terrain tool at the map's tile size
    RuleLayers rules;        // the datafile's, which grid and auto-layers name
    // By rule layer: which sheet tiles of its tile size hide what lies under them.
    std::vector<std::vector<bool>> opaque;
    // Why a layer keeps the tiles it had rather than its rules' (edit/rule_refresh), until the
    // title says it; and the last such reason, which is not said again.
    std::string rules_note, rules_noted;
    // Counts the changes that may have moved, added or removed objects, undo and loads
    // included, so that what indexes the objects knows when to look again.
    uint64_t object_changes = 0;
};
