// Tiled's map files, TMX (XML) and JSON: our map out, and maps that Tiled writes in.
//
// Out: one orthogonal finite map of width x height cells of tile_size; tileset "sheet"
// (firstgid 1, image the whole tiles of the 480x256 sheet, columns 480 / ts, margin and
// spacing 0); one tile layer "layer K" per map layer (gid = index + 1, 0 for an empty cell);
// and for a layer with any flag set, a hidden layer "layer K solid" (flags[0]) or "layer K
// flag1" (flags[1]) over the one-tile tileset "flags" right after it. Layers in JSON say their
// "encoding", "csv" too.
#pragma once

#include <cstdint>
#include <string>

#include "formats/tiled/document.h"
#include "formats/tiled/export_plan.h"
#include "map/tile_map.h"

class TextOut;

enum class TiledFormat { tmx, json };

// The document for `map`, which must be whole as read_map leaves it (a tile for every cell,
// tile size 6..64). Cells whose index has no tile on the sheet at the map's tile size are
// written empty and counted in `unmapped` (set, not added to).
// Written to `out` as it is made (the caller finishes `out`), or returned whole.
void write_tiled(const TileMap& map, TiledFormat format, const TiledExportOptions& options,
                 int64_t& unmapped, TextOut& out);
std::string write_tiled(const TileMap& map, TiledFormat format, const TiledExportOptions& options,
                        int64_t& unmapped);

// Reads a document that Tiled writes, taking its text (a TMX is parsed in place). `base_dir`
// resolves external tilesets. `out` is replaced only on success; otherwise `error` names
// what cannot be held.
bool read_tiled(std::string text, TiledFormat format, const std::string& base_dir,
                TileMap& out, std::string& error);
// The same with the tileset files taken from `files`.
class TilesetFiles;
bool read_tiled(std::string text, TiledFormat format, TilesetFiles& files, TileMap& out,
                std::string& error);
// The document as read, handed to `use`, which judges it.
bool read_tiled_document(std::string text, TiledFormat format, const std::string& base_dir,
                         const TiledDocumentUse& use, std::string& error);
bool read_tiled_document(std::string text, TiledFormat format, TilesetFiles& files,
                         const TiledDocumentUse& use, std::string& error);
