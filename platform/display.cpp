#include "platform/display.h"

#include "platform/platform.h"

BITMAP* buffer = nullptr;
DATAFILE* datafile = nullptr;

BITMAP* tile_sheet() { return static_cast<BITMAP*>(datafile[0].dat); }
const RGB* editor_palette() { return static_cast<const RGB*>(datafile[1].dat); }

bool datafile_usable(const DATAFILE* data) {
    if (data[0].type != DAT_BITMAP || data[1].type != DAT_PALETTE) return false;
    if (data[1].size < long(sizeof(PALETTE))) return false;
    const BITMAP* sheet = static_cast<const BITMAP*>(data[0].dat);
    return bitmap_color_depth(const_cast<BITMAP*>(sheet)) == 8 && sheet->w >= kSheetWidth &&
           sheet->h >= kSheetHeight;
}

void present_frame() { platform::present(buffer, true); }
void present_buffer() { platform::present(buffer, false); }
