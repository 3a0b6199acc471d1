// Running a rule layer's rules over an integer grid: the tiles LDtk lays there, in the order
// LDtk keeps them (the first beneath), from nothing but the grid, the layer's seed and which
// optional groups are on. The caller keeps them (Layer::output); nothing here changes a map.
#pragma once

#include <cstdint>
#include <vector>

#include "map/auto_rules.h"
#include "map/cell_rect.h"
#include "map/rule_chunks.h"

struct AutoLayerRun {
    const RuleLayer& rules;
    const std::vector<uint16_t>& values;  // the grid the rules read, width * height row by row
    int32_t width = 0, height = 0;        // in cells of rules.tile_size
    int32_t seed = 0;                     // the laying layer's
    const std::vector<int32_t>& optional_groups;  // the uids of the optional groups turned on
    // By sheet index: whether a tile has no see-through pixel. A rule without break-on-match
    // that lays such a tile, unmoved and unfaded, still stops later rules at its cell.
    const std::vector<bool>& opaque;
};

std::vector<AutoTile> run_auto_rules(const AutoLayerRun& run);

// The same kept by chunks, as the editor keeps it while the grid is edited.
RuleChunks run_auto_rule_chunks(const AutoLayerRun& run);
// After the values in `changed` changed: only the chunks the change can reach are laid again,
// a cost that does not grow with the grid. `chunks` must be run_auto_rule_chunks' (or this)
// for the same rules, seed, groups and tiles; when it plainly is not, all is laid anew.
void rerun_auto_rule_chunks(const AutoLayerRun& run, const CellRect& changed, RuleChunks& chunks);
