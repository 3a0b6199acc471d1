// Moved to formats/datafile/writer.h; kept only for tools/make_datafile.cpp until it includes
// that and names the tile art TileArt.
#pragma once

#include "formats/datafile/writer.h"

using Sheet = TileArt;
