// A copy of the map kept when the editor ends with unsaved changes.
#pragma once

#include <string>

#include "edit/document.h"
#include "map/tile_map.h"

// $XDG_STATE_HOME/tilemap, or ~/.local/state/tilemap when that is unset, empty or relative.
// False, with the reason in `error`, when there is no home folder either.
bool recovery_folder(std::string& folder, std::string& error);
// Writes `map` (the same atomic save as Save) to a new file in `folder`, named for the local
// date and time, with a number added when that name is taken: an earlier file is never
// replaced. Missing folders are made, private to the user. `path` names the file tried.
bool write_recovery_file(const TileMap& map, const std::string& folder, std::string& path,
                         std::string& error);
// With unsaved changes, keeps the map and says where, or why not, in one line on stderr.
void keep_unsaved_changes(Document& d);
