// BMP, PCX and TGA files read only when whole: cut files and RLE runs that stop short are
// refused, a pipe never waits, and the BMP forms Allegro's header reading missed come out right.
#define ALLEGRO_NO_MAGIC_MAIN
#include <allegro.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "formats/image/image_file.h"
#include "tests/support/in_child.h"
#include "tests/support/scratch_dir.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Little-endian as BMP and TGA need: 0x1234 appends 0x34, then 0x12.
void put16(Bytes& b, uint32_t v) { b.insert(b.end(), {uint8_t(v), uint8_t(v >> 8)}); }
// The low 16 bits go first, then the high 16.
void put32(Bytes& b, uint32_t v) { put16(b, v & 0xFFFF), put16(b, v >> 16); }

// A BMP of `info` (a 12-byte OS/2 or a 40-byte Windows header), its palette and pixel data.
Bytes bmp(bool os2, int32_t w, int32_t h, int bits, uint32_t compression, const Bytes& palette,
          const Bytes& data) {
    Bytes b = {'B', 'M'};
    // Pixel data starts after the 14-byte file header, the info header and the palette. A Windows
    // header with a 256-entry palette puts it at 14 + 40 + 1024 = 1078.
    const uint32_t info = os2 ? 12 : 40, offset = 14 + info + uint32_t(palette.size());
    // The file-size field covers the headers, the palette and the data.
    put32(b, offset + uint32_t(data.size()));
    put32(b, 0);
    put32(b, offset);
    put32(b, info);
    if (os2) {
        // The OS/2 header holds 16-bit width and height, then one plane and the bit count.
        put16(b, uint32_t(w)), put16(b, uint32_t(h)), put16(b, 1), put16(b, uint32_t(bits));
    } else {
        put32(b, uint32_t(w)), put32(b, uint32_t(h)), put16(b, 1), put16(b, uint32_t(bits));
        put32(b, compression);
        // These are the five 32-bit fields after compression. Only the fourth, colours used, is
        // filled: the palette's byte count over 4 bytes per entry.
        for (int i = 0; i < 5; ++i) put32(b, i == 3 ? uint32_t(palette.size() / 4) : 0);
    }
    b.insert(b.end(), palette.begin(), palette.end());
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

Bytes file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file; a file that cannot be opened gives no bytes.
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void write_bytes(const std::string& path, const Bytes& b) {
    // The temporary stream closes at the end of the statement, so the file is complete before
    // anything reads it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

class ImageFile : public ::testing::Test {
protected:
    // Installs Allegro once for the whole suite, with no system driver of its own, and skips this
    // when another suite has already installed one.
    static void SetUpTestSuite() {
        if (!system_driver) {
            ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, atexit), 0);
        }
    }
    // Writes the bytes under the given name in the scratch directory, then reads them with a
    // 480x256 sheet as the size limit.
    bool read(const Bytes& b, const char* name, SourceImage& image, std::string& error) {
        write_bytes(dir / name, b);
        return read_image(dir / name, 480, 256, image, error);
    }
    ScratchDir dir;
};

// Opening a FIFO with no writer would block. The child therefore runs under a 10-second alarm, so
// a read that waits ends the child instead of hanging the suite.
TEST_F(ImageFile, APipeIsRefusedWithoutWaiting) {
    for (const char* name : {"f.png", "f.bmp"}) {
        ASSERT_EQ(::mkfifo((dir / name).c_str(), 0600), 0);
        const int status = in_child([&] {
            ::alarm(10);
            SourceImage image;
            std::string error;
            if (read_image(dir / name, 480, 256, image, error)) return complain("read");
            // Passes only when the FIFO is refused with the not-a-regular-file reason before any
            // read.
            return error == "cannot open (it is not a regular file)" ? 0 : complain(error);
        });
        EXPECT_EQ(status, 0) << name;
    }
}

// Files Allegro wrote, cut anywhere in their pixels.
TEST_F(ImageFile, CutFilesAreRefusedWithTheReason) {
    PALETTE pal;
    // Every component stays in 0..63, the range of Allegro's 6-bit palette: i % 64 and i / 4 both
    // top out at 63.
    for (int i = 0; i < 256; ++i) pal[i] = {uint8_t(i % 64), uint8_t(i / 4), 9, 0};
    for (int depth : {8, 24}) {
        BITMAP* art = create_bitmap_ex(depth, 480, 256);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 480; ++x) putpixel(art, x, y, depth == 8 ? (x ^ y) % 250 : makecol_depth(depth, x, y, x ^ y));
        for (const char* ext : {"bmp", "pcx", "tga"}) {
            const std::string whole = dir / ("whole." + std::string(ext));
            ASSERT_EQ(save_bitmap(whole.c_str(), art, pal), 0);
            const Bytes bytes = file_bytes(whole);
            SourceImage image;
            std::string error;
            ASSERT_TRUE(read(bytes, ("w." + std::string(ext)).c_str(), image, error)) << ext << ": " << error;
            // 1000 bytes stops inside an 8-bit BMP's 1078 bytes of headers and palette, which is
            // why "ends before its palette" is also accepted. The other two cuts stop halfway
            // through and one byte short of the whole file.
            for (size_t keep : {size_t(1000), bytes.size() / 2, bytes.size() - 1}) {
                SCOPED_TRACE(std::string(ext) + " " + std::to_string(depth) + "-bit, " + std::to_string(keep) + " bytes");
                const Bytes cut(bytes.begin(), bytes.begin() + long(keep));
                EXPECT_FALSE(read(cut, ("cut." + std::string(ext)).c_str(), image, error));
                EXPECT_TRUE(error.find("ends early") != std::string::npos ||
                            error.find("ends before its palette") != std::string::npos) << error;
            }
        }
        destroy_bitmap(art);
    }
}

TEST_F(ImageFile, RleRunsThatStopShortAreRefused) {
    Bytes palette(256 * 4, 0);
    palette[4 * 5] = 200, palette[4 * 6 + 1] = 200;
    // Two rows of four: bottom row colour 5, top row colour 6.
    const Bytes rle = {4, 5, 0, 0, 4, 6, 0, 1};
    SourceImage image;
    std::string error;
    ASSERT_TRUE(read(bmp(false, 4, 2, 8, 1, palette, rle), "r.bmp", image, error)) << error;
    // One index per pixel, top row first, so the 6s come before the 5s.
    EXPECT_EQ(image.pixels, (Bytes{6, 6, 6, 6, 5, 5, 5, 5}));
    // Keeping 4 bytes leaves the bottom row and its end of line, with no top row and no end of
    // bitmap.
    EXPECT_FALSE(read(bmp(false, 4, 2, 8, 1, palette, Bytes(rle.begin(), rle.begin() + 4)), "r.bmp", image, error));
    EXPECT_EQ(error, "the BMP RLE data ends early");

    Bytes tga = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 2, 0, 24, 0};  // RLE true colour, 4x2
    // 0x83 has the high bit set, so it is a run of 3 + 1 = 4 copies of the pixel 1,2,3. 0x03 is a
    // raw packet of four pixels whose 12 bytes follow. Together they give the 8 pixels of 4x2.
    const Bytes packets = {0x83, 1, 2, 3, 0x03, 4, 5, 6, 4, 5, 6, 4, 5, 6, 4, 5, 6};
    tga.insert(tga.end(), packets.begin(), packets.end());
    ASSERT_TRUE(read(tga, "r.tga", image, error)) << error;
    // Dropping three bytes cuts off the last raw pixel, so the packet promises more than the file
    // holds.
    tga.resize(tga.size() - 3);
    EXPECT_FALSE(read(tga, "r.tga", image, error));
    EXPECT_EQ(error, "the TGA RLE data ends early");
}

// More colours than an 8-bit index reaches would overrun the loader's palette.
TEST_F(ImageFile, ATgaColourMapLongerThan256IsRefused) {
    for (const uint32_t entries : {256u, 257u, 1536u}) {
        // The colour map starts at entry 0; its length follows in the next two bytes, then the
        // entry size, origins, width 2, height 1 and 8-bit indices.
        Bytes tga = {0, 1, 1, 0, 0};  // colour-mapped, 2x1, 24-bit entries
        put16(tga, entries);
        tga.insert(tga.end(), {24, 0, 0, 0, 0, 2, 0, 1, 0, 8, 0});
        // Each map entry is 3 bytes of 7.
        tga.insert(tga.end(), size_t(entries) * 3, 7);
        // The two pixel indices.
        tga.insert(tga.end(), {3, 4});
        SourceImage image;
        std::string error;
        const bool read_it = read(tga, "m.tga", image, error);
        // 256 entries is the most a case here accepts; 257 and 1536 must be refused with their
        // counts named.
        if (entries <= 256) {
            EXPECT_TRUE(read_it) << error;
            EXPECT_EQ(image.pixels, (Bytes{3, 4}));
        } else {
            EXPECT_FALSE(read_it);
            EXPECT_EQ(error, "the TGA colour map has " + std::to_string(entries) + " entries, more than 256");
        }
    }
}

TEST_F(ImageFile, Os2AndTopDownBmpsReadAsDrawn) {
    // BMP stores pixels as blue, green, red and its rows bottom-up. The first stored row is blue
    // then green; the second, which is the top row, is red then grey 9.
    const Bytes rows = {255, 0, 0, 0, 255, 0, 0, 0,   // 2 pixels of 24 bits, padded to 8 bytes
                        0, 0, 255, 9, 9, 9, 0, 0};
    SourceImage up, down, os2;
    std::string error;
    ASSERT_TRUE(read(bmp(false, 2, 2, 24, 0, {}, rows), "up.bmp", up, error)) << error;
    // The same two rows in the reverse order. The negative height marks the file as top-down, so
    // it must read the same as the bottom-up file.
    const Bytes flipped = {0, 0, 255, 9, 9, 9, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0};
    ASSERT_TRUE(read(bmp(false, 2, -2, 24, 0, {}, flipped), "down.bmp", down, error)) << error;
    EXPECT_EQ(down.pixels, up.pixels);
    EXPECT_EQ(up.pixels[0], 255);  // the top row is the last in the file: red first
    // The 12-byte OS/2 header with the same rows must give the same width and pixels.
    ASSERT_TRUE(read(bmp(true, 2, 2, 24, 0, {}, rows), "os2.bmp", os2, error)) << error;
    EXPECT_EQ(os2.width, 2);
    EXPECT_EQ(os2.pixels, up.pixels);
    const Bytes header = bmp(false, 2, 2, 24, 0, {}, rows);
    // 31 bytes stops partway through the 40-byte info header, and such a file is refused as not an
    // image at all.
    EXPECT_FALSE(read(Bytes(header.begin(), header.begin() + 31), "short.bmp", os2, error));
    EXPECT_EQ(error, "not a PNG, BMP, PCX or TGA image");
    // The width of 600 is over the 480 limit. Its size is reported even though only 16 bytes of
    // rows follow, so the size check comes before the data check.
    EXPECT_FALSE(read(bmp(true, 600, 10, 24, 0, {}, rows), "wide.bmp", os2, error));
    EXPECT_EQ(error, "the image is 600x10, larger than the 480x256 sheet");
}

}  // namespace
