/*
 * Lists the files a Tiled document names: each tileset's external file as stored, and its image
 * joined to the tileset file's folder (or the map's folder when it has none) and lexically
 * normalised.
 */
#include "formats/tiled/named_files.h"

#include <filesystem>

std::string found_from(const std::string& folder, const std::string& file) {
    namespace fs = std::filesystem;
    // A leading slash or an empty folder keeps the name as given; otherwise folder "maps/x" and
    // "../a.png" give "maps/a.png".
    const fs::path p = file.front() == '/' || folder.empty() ? fs::path(file) : fs::path(folder) / file;
    return p.lexically_normal().string();
}

std::vector<NamedFile> files_named(const TiledDocument& doc, const std::string& map_dir) {
    std::vector<NamedFile> files;
    for (const TiledTileset& t : doc.tilesets) {
        if (!t.file.empty()) files.push_back({t.file, "tileset file"});
        if (!t.image.empty())
            files.push_back({found_from(t.image_dir.empty() ? map_dir : t.image_dir, t.image),
                             "tileset image"});
    }
    return files;
}
