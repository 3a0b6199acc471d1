// The new sheet's pixels: each planned tile cut from its tileset's image, as it lies there,
// and laid at its index.
#pragma once

#include <string>

#include "formats/image/source_image.h"
#include "formats/project/sheet_plan.h"

// Tileset images larger than this a side are refused before their pixels are read.
constexpr int kMaxTilesetImageSide = 8192;

// An RGBA image of the sheet's size, clear where no tile lies. Fails with one line when an
// image cannot be read or a tile lies outside its image.
bool sheet_canvas(const SheetPlan& plan, int tile_size, SourceImage& out, std::string& error);
