// Display resources shared by every screen: the back buffer, the loaded datafile, and the
// fixed colours of the datafile palette.
#pragma once

#include <allegro.h>

#include "base/interface_colours.h"
#include "base/sizes.h"

extern BITMAP* buffer;          // 320x240, every screen is composed here
extern DATAFILE* datafile;      // object 0 tile sheet, object 1 palette

BITMAP* tile_sheet();
const RGB* editor_palette();

// Present the back buffer with the mouse pointer, or without it.
void present_frame();
void present_buffer();
