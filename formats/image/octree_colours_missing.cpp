// Built instead of octree_colours.cpp when Magick++ was not found: the editor's own build
// needs no ImageMagick, and a sheet that fits the palette needs no quantiser.
#include "formats/image/octree_colours.h"

bool octree_colours(std::vector<uint8_t>&, size_t, size_t, int, std::string& error) {
    error = "this tilemap-tool was built without ImageMagick's Magick++: install libmagick++-dev "
            "(Debian) and build again";
    return false;
}
