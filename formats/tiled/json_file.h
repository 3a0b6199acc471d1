// Tiled's JSON map (.json, .tmj), through nlohmann-json.
#pragma once

#include <cstdint>
#include <string>

#include "formats/tiled/document.h"
#include "formats/tiled/export_plan.h"
#include "map/tile_map.h"

class TextOut;
void write_tiled_json(const TileMap& map, const TiledExportOptions& options, int64_t& unmapped,
                      TextOut& out);

class TilesetFiles;
bool read_tiled_json(const std::string& text, TilesetFiles& files, TileMap& out,
                     std::string& error);
// The document as read, handed to `use`.
bool read_tiled_json_document(const std::string& text, TilesetFiles& files,
                              const TiledDocumentUse& use, std::string& error);
