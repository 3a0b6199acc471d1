/*
 * Holds the shared back buffer and datafile, and presents the buffer after first telling the key
 * tracker that a present happened, with or without the pointer.
 */
#include "platform/display.h"

#include "platform/key_presses.h"
#include "platform/platform.h"

BITMAP* buffer = nullptr;
DATAFILE* datafile = nullptr;

BITMAP* tile_sheet() { return static_cast<BITMAP*>(datafile[0].dat); }
const RGB* editor_palette() { return static_cast<const RGB*>(datafile[1].dat); }

void present_frame() {
    note_presented_keys();
    platform::present(buffer, true);
}

void present_buffer() {
    note_presented_keys();
    platform::present(buffer, false);
}
