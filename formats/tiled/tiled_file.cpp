/*
 * Routes Tiled export and import to the TMX or JSON writer and reader by format. The
 * string-returning writer collects text through a StringOut. The readers taking base_dir build a
 * TilesetFiles for that folder and pass it on, so the external tilesets of one read share its
 * cache.
 */
#include "formats/tiled/tiled_file.h"

#include "base/text_out.h"
#include "formats/tiled/json_file.h"
#include "formats/tiled/tileset_reader.h"
#include "formats/tiled/tmx_file.h"

#include <utility>

void write_tiled(const TileMap& map, TiledFormat format, const TiledExportOptions& options,
                 int64_t& unmapped, TextOut& out) {
    // Reset here so counts do not add up across calls.
    unmapped = 0;
    if (format == TiledFormat::tmx)
        write_tmx(map, options, unmapped, out);
    else
        write_tiled_json(map, options, unmapped, out);
}

std::string write_tiled(const TileMap& map, TiledFormat format, const TiledExportOptions& options,
                        int64_t& unmapped) {
    std::string text;
    StringOut out(text);
    write_tiled(map, format, options, unmapped, out);
    // The StringOut is finished before the collected text is returned.
    out.finish();
    return text;
}

bool read_tiled(std::string text, TiledFormat format, const std::string& base_dir,
                TileMap& out, std::string& error) {
    TilesetFiles files(base_dir);
    return read_tiled(std::move(text), format, files, out, error);
}

bool read_tiled(std::string text, TiledFormat format, TilesetFiles& files, TileMap& out,
                std::string& error) {
    // TMX takes the text by move, being parsed in place; JSON is given it by reference.
    return format == TiledFormat::tmx ? read_tmx(std::move(text), files, out, error)
                                      : read_tiled_json(text, files, out, error);
}

bool read_tiled_document(std::string text, TiledFormat format, const std::string& base_dir,
                         const TiledDocumentUse& use, std::string& error) {
    // This TilesetFiles, and its cache, last only for this call.
    TilesetFiles files(base_dir);
    return read_tiled_document(std::move(text), format, files, use, error);
}

bool read_tiled_document(std::string text, TiledFormat format, TilesetFiles& files,
                         const TiledDocumentUse& use, std::string& error) {
    return format == TiledFormat::tmx ? read_tmx_document(std::move(text), files, use, error)
                                      : read_tiled_json_document(text, files, use, error);
}
