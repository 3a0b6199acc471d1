#include "app/startup.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/default_datafile.h"
#include "base/one_line.h"
#include "platform/display.h"
#include "platform/platform.h"

TerrainSets startup(const EditorOptions& options) {
    const char* failed = "";
    if (!platform::init(options.screen, failed)) {
        std::fprintf(stderr, "tilemap: %s\n", failed);
        std::exit(kExitNoGraphics);
    }
    buffer = create_bitmap_ex(8, kScreenW, kScreenH);
    if (!buffer) {
        std::fprintf(stderr, "tilemap: out of memory for the screen bitmaps\n");
        std::exit(kExitNoGraphics);
    }
    std::string why;
    const std::string data = options.data_named ? options.data : default_datafile(running_program());
    datafile = load_checked_datafile(data.c_str(), why);
    if (!datafile) {
        std::fprintf(stderr, "tilemap: cannot use %s: %s\n", one_line(data).c_str(), why.c_str());
        std::exit(kExitNoDatafile);
    }
    TerrainSets terrains;
    if (!datafile_terrains(datafile, terrains, why)) {
        std::fprintf(stderr, "tilemap: cannot use %s: %s\n", one_line(data).c_str(), why.c_str());
        std::exit(kExitNoDatafile);
    }
    platform::set_palette(editor_palette());
    return terrains;
}
