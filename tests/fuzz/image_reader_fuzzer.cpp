// Any bytes as a tile sheet image, named as a user would name it: .png after the PNG
// signature, .bmp after "BM", .pcx after 0x0A, .tga otherwise. An image that reads fits the
// sheet and has every pixel; one that does not gives one line.
#include <allegro.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/sizes.h"
#include "formats/image/image_file.h"
#include "tests/fuzz/fuzz_files.h"
#include "tests/support/file_bytes.h"

namespace {

const char* extension(const uint8_t* data, size_t size) {
    if (size >= 4 && std::memcmp(data, "\x89PNG", 4) == 0) return "png";
    if (size >= 2 && data[0] == 'B' && data[1] == 'M') return "bmp";
    if (size >= 1 && data[0] == 0x0A) return "pcx";
    return "tga";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    install_allegro(SYSTEM_NONE, &errno, atexit);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzFiles files;
    const std::string path = files.scratch(std::string("input.") + extension(data, size));
    write_file(path, std::string(reinterpret_cast<const char*>(data), size));
    SourceImage image;
    std::string error;
    if (!read_image(path, kSheetWidth, kSheetHeight, image, error)) {
        require(!error.empty() && error.find('\n') == std::string::npos,
                "a refusal gave no one-line reason: \"" + error + "\"");
        return 0;
    }
    require(image.width >= 1 && image.width <= kSheetWidth && image.height >= 1 &&
                image.height <= kSheetHeight,
            "an image read does not fit the sheet");
    require(image.pixels.size() == size_t(image.width) * size_t(image.height) * (image.indexed ? 1 : 4),
            "an image read lacks pixels");
    return 0;
}
