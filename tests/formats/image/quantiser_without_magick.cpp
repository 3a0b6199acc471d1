// tilemap-tool built without Magick++: a sheet that fits the palette goes through untouched,
// one of too many colours is refused with the package to install.
#include <gtest/gtest.h>

#include "formats/image/colour_quantiser.h"

namespace {

SourceImage rgba_of_colours(int colours) {
    SourceImage image;
    image.width = colours, image.height = 1;
    for (int i = 0; i < colours; ++i)  // 6-bit steps, so that no two share a screen colour
        image.pixels.insert(image.pixels.end(), {uint8_t(i % 64 * 4), uint8_t(i / 64 * 4), 0, 255});
    return image;
}

TEST(QuantiserWithoutMagick, ASheetThatFitsIsKeptAndOneOfTooManyColoursNamesThePackage) {
    SourceImage fits = rgba_of_colours(200);
    const std::vector<uint8_t> before = fits.pixels;
    ColourCount count;
    std::string error;
    ASSERT_TRUE(fit_sheet_colours(fits, std::nullopt, count, error)) << error;
    EXPECT_EQ(count.before, count.after);
    EXPECT_EQ(fits.pixels, before);

    SourceImage many = rgba_of_colours(300);
    ASSERT_FALSE(fit_sheet_colours(many, std::nullopt, count, error));
    EXPECT_NE(error.find("install libmagick++-dev"), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}

}  // namespace
