// A Tiled map of any tilesets made into a TileMap over the sheet that `plan` lays out.
#pragma once

#include <string>

#include "formats/project/sheet_plan.h"
#include "formats/tiled/document.h"
#include "map/tile_map.h"

// Every gid becomes the sheet index of its tile, new tiles laid after the plan's others, and
// the cell keeps the gid's flips; cells of tiles marked solid get the solid flag. Tilesets are
// found from `map_dir`, the map's folder, or their .tsx's. `out` is replaced only on success;
// otherwise `error` is one line. `plan` may have grown either way.
bool map_from_project(const TiledDocument& doc, const std::string& map_dir, SheetPlan& plan,
                      TileMap& out, std::string& error);
