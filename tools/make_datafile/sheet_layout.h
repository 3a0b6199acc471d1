// The tile sheet: every family drawn in its place, each tile checked against the sheet's rules.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace make_datafile {

// Draws every tile; returns false (with a reason) if a tile breaks the sheet's rules.
bool build_sheet(std::vector<uint8_t>& sheet, std::string& error);

}  // namespace make_datafile
