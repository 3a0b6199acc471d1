// Tiled's XML map (.tmx), through pugixml.
#pragma once

#include <cstdint>
#include <string>

#include "formats/tiled/document.h"
#include "formats/tiled/export_plan.h"
#include "map/tile_map.h"

class TextOut;
void write_tmx(const TileMap& map, const TiledExportOptions& options, int64_t& unmapped,
               TextOut& out);

class TilesetFiles;
bool read_tmx(std::string text, TilesetFiles& files, TileMap& out,
              std::string& error);
// The document as read, handed to `use`; the text is parsed in place.
bool read_tmx_document(std::string text, TilesetFiles& files,
                       const TiledDocumentUse& use, std::string& error);
