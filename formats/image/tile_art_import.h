// A user's image made into the editor's tile sheet: placed at the top-left of the 480x256
// sheet, padded with colour 0, its colours given palette entries around the interface
// colours.
#pragma once

#include <optional>
#include <string>

#include "formats/image/source_image.h"
#include "map/tile_art.h"

// The entries an image's colours may take: all but 0 and the interface colours.
constexpr int kFreeSheetEntries =
    256 - 1 - int(sizeof kInterfaceColours / sizeof kInterfaceColours[0]);

// Index 0 (transparent) takes an indexed image's index 0 and see-through entries, RGBA
// pixels with alpha 0, and pixels of the `transparent` colour. Every other colour gets an
// entry of its own, an indexed image's own index wherever it is free. Fails with the count
// when more colours than entries remain.
bool import_tile_art(const SourceImage& image, const std::optional<Rgb8>& transparent, TileArt& out,
                  std::string& error);

// True when every sheet pixel shows the image's pixel: index 0 where it is transparent,
// otherwise an entry of its colour at 6 bits a channel, and colour 0 beyond the image.
bool tile_art_shows_image(const SourceImage& image, const std::optional<Rgb8>& transparent,
                       const TileArt& sheet, std::string& error);

// The entries `image` needs, as import_tile_art counts them: its distinct colours at 6 bits a
// channel (an indexed image's distinct indices), transparent pixels aside.
int64_t colours_needed(const SourceImage& image, const std::optional<Rgb8>& transparent);
