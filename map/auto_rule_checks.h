// The limits of rule layers, checked wherever rules come in (their text, the datafile, LDtk's
// files): counts first, so that a huge set is refused before it is walked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "map/auto_rules.h"

constexpr std::size_t kMaxRuleLayers = 64;
constexpr std::size_t kMaxRuleGroups = 1024;      // in one layer
constexpr std::size_t kMaxRules = 16384;          // in all layers together
constexpr std::size_t kMaxRuleTiles = 1024;       // in one rule, its alternatives together
constexpr std::size_t kMaxRuleTilesInAll = 262144;
constexpr std::size_t kMaxRuleName = 255;         // bytes, of layers, values and groups
constexpr int32_t kMaxRuleTileSize = 256;
constexpr int32_t kMaxRuleModulo = 1024;          // also the largest modulo offset either way
constexpr int32_t kMaxRuleTileOffset = 4096;      // pixels, fixed and random, either way
constexpr double kMaxPerlinScale = 10;
constexpr int32_t kMaxPerlinOctaves = 8;

// Where a fault lies: indices into the layers, the layer's groups and the group's rules; a
// count of SIZE_MAX where the fault is above that level.
struct RuleFaultPlace {
    std::size_t layer = SIZE_MAX, group = SIZE_MAX, rule = SIZE_MAX;
};

// True when every count, name, uid, value, pattern entry, tile and number is usable: names of
// at most 255 bytes without control characters (a layer's not empty, and unique), tile sizes
// of 1..256, values unique in 1..kMaxGridValue, group uids unique, rule uids unique in a layer,
// odd pattern sizes of 1..kMaxPatternSize with size * size entries each 0, a value of the
// layer (or its negation), a group of it, or +-kPatternAnyValue, tiles on the sheet at the
// layer's tile size, chance, alpha and pivots in 0..1, and the limits above. Otherwise
// `reason` names the layer, the rule (by uid) and the field of the first fault on one line,
// and `place` where it lies.
bool rule_layers_valid(const RuleLayers& layers, std::string& reason, RuleFaultPlace* place = nullptr);
