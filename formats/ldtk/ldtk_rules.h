// The auto-layer rules of an LDtk project (.ldtk, LDtk 1.x): one rule layer for each of its
// integer-grid and auto-layer definitions, named by the definition's identifier, with the grid
// values it reads (an auto-layer's are its source grid's) and its rule groups in LDtk's order.
// A rule's tiles keep their tileset ids as sheet indices. Rules of a definition that LDtk
// could not run (no tileset, or an auto-layer without a source grid) are left out.
#pragma once

#include <string>
#include <string_view>

#include "map/auto_rules.h"

// False with a one-line reason, `layers` untouched, when the text is no LDtk project or a
// rule cannot be held.
bool read_ldtk_rules(std::string_view text, RuleLayers& layers, std::string& error);
