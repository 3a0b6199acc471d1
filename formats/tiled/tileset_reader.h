// Tilesets, the one home of their reading: written inside a map (a TMX <tileset> element or a
// JSON tileset object) or kept in a file of their own, which a map names by its `source`.
#pragma once

#include <pugixml.hpp>
#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <string>

#include "formats/tiled/document.h"

// Whether a refusal may quote what the file holds (its names, values, a snippet).
enum class Echo { content, none };

// A <tileset> element, as a map or a .tsx holds it; the firstgid is the map's, left alone.
bool read_tileset_element(pugi::xml_node node, TiledTileset& t, std::string& error,
                          Echo echo = Echo::content);
// A JSON tileset object, as a map or a .json/.tsj holds it; the firstgid is left alone.
bool read_tileset_object(const nlohmann::json& j, TiledTileset& t, std::string& error,
                         Echo echo = Echo::content);

// The tileset files a map names by their `source`: each read and parsed once, from the map's
// folder (or where an absolute source points), or through a loader of one's own.
class TilesetFiles {
public:
    // The text of `source`, or false with the reason (the system's, or "not a regular file").
    using Loader = std::function<bool(const std::string& source, std::string& text,
                                      std::string& reason)>;
    // A document may name at most `most_tilesets` tilesets (the sheet and our flags tileset
    // for a plain import); more are refused before any file is read.
    explicit TilesetFiles(const std::string& base_dir, size_t most_tilesets = kMaxTilesets);
    explicit TilesetFiles(Loader load);
    size_t most_tilesets() const { return most_tilesets_; }
    TilesetFiles(const TilesetFiles&) = delete;  // its loader may point back at it
    TilesetFiles& operator=(const TilesetFiles&) = delete;

    // A .tsx, or Tiled's JSON tileset (.json, .tsj). Fills all of `tileset` but its firstgid.
    bool read(const std::string& source, TiledTileset& tileset, std::string& error);

private:
    // Where `source` is, from the folder the map's sources are relative to.
    std::string resolved(const std::string& source) const;

    struct Outcome {
        bool ok = false;
        TiledTileset tileset;
        std::string error;
    };
    std::string base_dir_;  // empty with a loader of one's own
    size_t most_tilesets_ = kMaxTilesets;
    Loader load_;
    std::map<std::string, Outcome> read_;
};
