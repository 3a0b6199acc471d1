// The brick or plank wall that doors and windows are set in.
#pragma once

#include "tools/make_datafile/canvas.h"
#include "tools/make_datafile/noise.h"

namespace make_datafile {

void wall_background(TileCanvas& t, int v, Rng& rng);

}  // namespace make_datafile
