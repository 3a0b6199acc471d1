// The rule layers as a datafile object ("RULE", after the sheet, the palette and the terrain
// sets): their text (map/rule_text.h, docs/rules.md) as the object's bytes, so that a datafile's
// rules read as plainly as the file they came from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "map/auto_rules.h"

constexpr uint32_t kRulesObjectType = 0x52554C45u;  // "RULE"
constexpr std::size_t kMaxRulesObjectBytes = std::size_t(16) << 20;

std::vector<uint8_t> rules_object_bytes(const RuleLayers& layers);

// The text read and checked whole; false with the fault in `reason` (one line).
bool read_rules_object(const uint8_t* bytes, std::size_t size, RuleLayers& out, std::string& reason);
