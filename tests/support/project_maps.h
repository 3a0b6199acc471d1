// Tiled maps made into maps over one new sheet as `import --make-data` makes them, built in
// the test itself: what is judged is the import's TileMap (its cells' flips and its stack),
// not what the map file keeps of it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/project/project_map.h"
#include "formats/tiled/tiled_file.h"
#include "formats/tiled/tileset_reader.h"
#include "tests/support/file_bytes.h"

inline std::vector<TileMap> project_maps(const std::vector<std::string>& paths) {
    SheetPlan plan;
    std::vector<TileMap> maps;
    for (const std::string& path : paths) {
        const bool json = path.size() > 5 && path.compare(path.size() - 5, 5, ".json") == 0;
        const std::string folder = std::filesystem::path(path).parent_path().string();
        TilesetFiles files(folder, kMaxProjectTilesets);
        maps.emplace_back();
        std::string error;
        EXPECT_TRUE(read_tiled_document(
            read_file(path), json ? TiledFormat::json : TiledFormat::tmx, files,
            [&](const TiledDocument& doc, std::string& e) { return map_from_project(doc, folder, plan, maps.back(), e); },
            error))
            << path << ": " << error;
    }
    return maps;
}
