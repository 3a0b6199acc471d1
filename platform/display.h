// Display resources shared by every screen: the back buffer, the loaded datafile, and the
// fixed colours of the datafile palette.
#pragma once

#include <allegro.h>

#include "platform/sizes.h"

constexpr int kTransparent = 0;
constexpr int kPanelColour = 16;       // panels, dialog boxes, idle buttons
constexpr int kMinimapBacking = 250;   // behind a minimap, seen on its right and bottom edges
constexpr int kBackground = 253;       // cleared screen, empty minimap cells, highlighted tool
constexpr int kInk = 255;              // outlines, text, grid lines, markers

extern BITMAP* buffer;          // 320x240, every screen is composed here
extern DATAFILE* datafile;      // object 0 tile sheet, object 1 palette

BITMAP* tile_sheet();
const RGB* editor_palette();

// Present the back buffer with the mouse pointer, or without it.
void present_frame();
void present_buffer();
