/*
 * Checks read_png on PNGs written by libpng itself. True-colour images in RGB, RGBA, grey,
 * grey-alpha and 16-bit forms come back as 8-bit RGBA, and colour-mapped ones come back as indices
 * with their palette. Each test writes a file to a scratch directory, then reads it back. Further
 * tests check that 16-bit samples round to the nearest 8-bit value, that write_indexed_png
 * round-trips indices, palette and see-through entry 0, that images over the size limit are
 * refused, and that cut files give an error.
 */
#include "formats/image/png_file.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/support/scratch_dir.h"

namespace {

// Writes a 2x1 image, red-ish then a see-through or grey pixel, in one of libpng's formats.
std::string write_with_libpng(const ScratchDir& dir, png_uint_32 format, const char* name) {
    // libpng's simplified API needs the struct zeroed before the version is set.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 2, image.height = 1, image.format = format;
    const std::string path = dir / name;
    // PNG_IMAGE_SIZE gives the buffer bytes for this width, height and format.
    std::vector<uint8_t> px(PNG_IMAGE_SIZE(image));
    png_color colormap[2] = {{0, 0, 0}, {200, 100, 50}};
    const bool with_map = format & PNG_FORMAT_FLAG_COLORMAP;
    if (with_map) {
        // Pixel 0 uses map entry 1 (200,100,50); pixel 1 uses entry 0, black.
        px = {1, 0};
        image.colormap_entries = 2;
    } else {
        const int channels = PNG_IMAGE_SAMPLE_CHANNELS(format);
        const int size = PNG_IMAGE_SAMPLE_COMPONENT_SIZE(format);
        const uint16_t first[4] = {200, 100, 50, 255}, second[4] = {90, 90, 90, 0};
        for (int p = 0; p < 2; ++p)
            for (int c = 0; c < channels; ++c) {
                // Grey and grey-alpha have one or two channels, and their channel 1 is alpha, so
                // it takes element 3. Grey therefore takes 200 or 90 from element 0.
                const uint16_t v8 = (p ? second : first)[channels < 3 && c == 1 ? 3 : c];
                // Multiplying by 257 keeps the same fraction of full scale: 200 becomes 51400,
                // 0xC8C8.
                const uint16_t v = size == 2 ? uint16_t(v8 * 257) : v8;
                // The simplified API takes 16-bit samples in native byte order.
                if (size == 2) reinterpret_cast<uint16_t*>(px.data())[p * channels + c] = v;
                else px[size_t(p * channels + c)] = uint8_t(v);
            }
    }
    // A row stride of 0 has libpng work the stride out from the width and format.
    EXPECT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, px.data(), 0,
                                        with_map ? colormap : nullptr)) << image.message;
    return path;
}

TEST(PngFile, ReadsEveryColourTypeAsIndicesOrRgba) {
    ScratchDir dir;
    struct Case {
        png_uint_32 format;
        const char* name;
        uint8_t first[4];  // RGBA of the first pixel as read
    } cases[] = {
        {PNG_FORMAT_RGB, "rgb.png", {200, 100, 50, 255}},
        {PNG_FORMAT_RGBA, "rgba.png", {200, 100, 50, 255}},
        {PNG_FORMAT_GRAY, "grey.png", {200, 200, 200, 255}},
        {PNG_FORMAT_GA, "grey-alpha.png", {200, 200, 200, 255}},
        {PNG_FORMAT_RGBA | PNG_FORMAT_FLAG_LINEAR, "rgba16.png", {200, 100, 50, 255}},
    };
    for (const Case& c : cases) {
        SourceImage img;
        std::string error;
        const std::string path = write_with_libpng(dir, c.format, c.name);
        ASSERT_TRUE(read_png(path, 480, 256, img, error)) << c.name << ": " << error;
        ASSERT_FALSE(img.indexed) << c.name;
        ASSERT_EQ(img.pixels.size(), 8u) << c.name;
        // 16-bit linear is stored gamma-encoded by libpng; only check that it is opaque.
        if (!(c.format & PNG_FORMAT_FLAG_LINEAR)) {
            for (int i = 0; i < 3; ++i) EXPECT_EQ(img.pixels[size_t(i)], c.first[i]) << c.name;
        }
        EXPECT_EQ(img.pixels[3], 255) << c.name;
        const bool has_alpha = c.format & PNG_FORMAT_FLAG_ALPHA;
        // The second pixel is see-through only in formats with alpha; the rest read it as opaque.
        EXPECT_EQ(img.pixels[7], has_alpha ? 0 : 255) << c.name;
    }
}

TEST(PngFile, SixteenBitChannelsAreScaledToTheNearestEightBitValue) {
    ScratchDir dir;
    const std::string path = dir / "rgb16.png";
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    // The low-level writer is used to write one 1x1 RGB pixel at 16 bits per channel.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, f);
    png_set_IHDR(png, info, 1, 1, 16, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // 0x01FF is 1.99 in 8 bits, 0x64E5 100.50, 0x7F7F 127.0: stripping would give 1, 100, 127.
    png_byte row[6] = {0x01, 0xFF, 0x64, 0xE5, 0x7F, 0x7F};
    png_write_row(png, row);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    fclose(f);
    SourceImage img;
    std::string error;
    ASSERT_TRUE(read_png(path, 480, 256, img, error)) << error;
    // Each channel is v / 257 rounded to the nearest value, with 100.50 going up to 101; alpha
    // comes back 255.
    EXPECT_EQ(img.pixels, (std::vector<uint8_t>{2, 101, 127, 255}));
}

TEST(PngFile, IndexedPngKeepsIndicesPaletteAndSeeThroughEntries) {
    ScratchDir dir;
    TileArt sheet;
    sheet.palette[7] = {63, 32, 1};
    IndexedPng png;
    // Entry 7 of the sheet's 6-bit palette is set, and index0_clear marks index 0 as see-through.
    // The rows callback writes 7, y and 255 to row y.
    png.width = 3, png.height = 2, png.palette = &sheet.palette, png.index0_clear = true;
    png.rows = [](int y, uint8_t* row) { row[0] = 7, row[1] = uint8_t(y), row[2] = 255; };
    const std::string path = dir / "indexed.png";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0644);
    std::string error;
    // write_indexed_png returns 0 on success, with the reason in error otherwise.
    ASSERT_EQ(write_indexed_png(fd, png, error), 0) << error;
    ::close(fd);

    SourceImage img;
    ASSERT_TRUE(read_png(path, 480, 256, img, error)) << error;
    ASSERT_TRUE(img.indexed);
    // The indices come back exactly as written, three per row.
    EXPECT_EQ(img.pixels, (std::vector<uint8_t>{7, 0, 255, 7, 1, 255}));
    EXPECT_EQ(img.palette[7].r, 255);  // 6 bits widened as the screen shows them
    // The widening matches v * 255 / 63 rounded: 63 gives 255, 32 gives 129.5, shown as 130, and 1
    // gives 4.
    EXPECT_EQ(img.palette[7].g, 130);
    EXPECT_EQ(img.palette[7].b, 4);
    EXPECT_TRUE(img.see_through[0]);
    EXPECT_FALSE(img.see_through[1]);

    // A 2-pixel width limit refuses the 3-wide image, and the error names its size.
    EXPECT_FALSE(read_png(path, 2, 256, img, error));
    EXPECT_NE(error.find("3x2"), std::string::npos) << error;
}

TEST(PngFile, LowBitDepthPaletteAndBrokenFiles) {
    ScratchDir dir;
    // Colour-mapped with two entries; read_png must keep the indices and the palette.
    const std::string path = write_with_libpng(dir, PNG_FORMAT_RGB | PNG_FORMAT_FLAG_COLORMAP, "map.png");
    SourceImage img;
    std::string error;
    ASSERT_TRUE(read_png(path, 480, 256, img, error)) << error;
    ASSERT_TRUE(img.indexed);
    EXPECT_EQ(img.pixels, (std::vector<uint8_t>{1, 0}));
    EXPECT_EQ(img.palette[1].r, 200);

    // Cut short: an error with a reason, never a crash.
    std::string bytes;
    {
        FILE* f = fopen(path.c_str(), "rb");
        char b[4096];
        // The whole file fits in the 4096-byte buffer.
        size_t n = fread(b, 1, sizeof b, f);
        fclose(f);
        bytes.assign(b, n);
    }
    // 8 keeps only the PNG signature, and 20 stops inside the header chunk. Removing the last 13
    // bytes drops the 12-byte IEND chunk plus one byte of the chunk before it.
    for (size_t cut : {size_t(8), size_t(20), bytes.size() - 13}) {
        const std::string broken = dir / "broken.png";
        FILE* f = fopen(broken.c_str(), "wb");
        fwrite(bytes.data(), 1, cut, f);
        fclose(f);
        EXPECT_FALSE(read_png(broken, 480, 256, img, error)) << cut;
        EXPECT_NE(error.find("not a readable PNG"), std::string::npos) << error;
    }
}

}  // namespace
