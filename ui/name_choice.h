// A modal list of names to choose one from: the rule layer of a new grid, the grid a new
// auto-layer reads.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// `names` holds at least one; the first 19 are listed under `title`. A click on one returns
// its place; Escape (or a stop request) returns nothing, once Escape is up.
std::optional<size_t> choose_name(const std::string& title, const std::vector<std::string>& names);
