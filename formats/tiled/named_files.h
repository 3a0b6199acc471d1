// The files a Tiled map names: its tilesets' own files and their images.
#pragma once

#include <string>
#include <vector>

#include "formats/tiled/document.h"

// Where `file`, named by a document in `folder`, is: itself when absolute.
std::string found_from(const std::string& folder, const std::string& file);

struct NamedFile {
    std::string path;
    const char* kind;  // "tileset file" or "tileset image"
};
// Each tileset's file (when it has one of its own) and image, found from `map_dir`, the map's
// folder, or a tileset file's own folder.
std::vector<NamedFile> files_named(const TiledDocument& doc, const std::string& map_dir);
