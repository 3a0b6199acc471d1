#include "app/startup.h"

#include <cstdio>
#include <cstdlib>

#include "platform/display.h"
#include "platform/platform.h"

void startup() {
    const char* why = "";
    if (!platform::init(why)) {
        std::fprintf(stderr, "tilemap: cannot open the 320x240 8-bit screen: %s\n", why);
        std::exit(kExitNoGraphics);
    }
    buffer = create_bitmap_ex(8, kScreenW, kScreenH);
    if (!buffer) {
        std::fprintf(stderr, "tilemap: out of memory for the screen bitmaps\n");
        std::exit(kExitNoGraphics);
    }
    datafile = load_datafile("data.dat");
    if (datafile && !datafile_usable(datafile)) {
        unload_datafile(datafile);
        datafile = nullptr;
    }
    if (!datafile) std::exit(kExitNoDatafile);
    platform::set_palette(editor_palette());
}
