/*
 * Reduces an RGB buffer in place with Magick++'s quantiser, without dithering. Any exception from
 * Magick++ becomes the error text. ImageMagick is initialised once per process, even when several
 * callers arrive together.
 */
#include "formats/image/octree_colours.h"

#include <Magick++.h>

#include <mutex>

bool octree_colours(std::vector<uint8_t>& rgb, size_t width, size_t rows, int colours, std::string& error) {
    try {
        static std::once_flag once;
        std::call_once(once, [] { Magick::InitializeMagick(nullptr); });
        Magick::Image block(width, rows, "RGB", Magick::CharPixel, rgb.data());
        block.quantizeDither(false);
        block.quantizeColors(size_t(colours));
        block.quantize();
        block.write(0, 0, width, rows, "RGB", Magick::CharPixel, rgb.data());
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    return true;
}
