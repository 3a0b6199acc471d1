/*
 * Reads a PNG through read_png, or a BMP, PCX or TGA through Allegro, into a SourceImage. The
 * first 32 bytes are read once: the PNG signature picks read_png; otherwise the extension and that
 * header give a claimed size, checked against the limits before Allegro loads and allocates.
 * Allegro's bitmap is then copied out, as palette indices with 8-bit colours for 8-bit images or
 * as RGBA for other depths, and freed.
 */
#include "formats/source_image.h"

#include <allegro.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "formats/png_file.h"
#include "formats/sheet.h"

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

std::string lower_extension(const std::string& path) {
    size_t dot = path.rfind('.');
    // A dot with a '/' after it lies in a folder name, so the path has no extension; the extension
    // is lower-cased in ASCII only.
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return "";
    std::string ext = path.substr(dot + 1);
    for (char& c : ext) c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return ext;
}

int le16(const uint8_t* p) { return p[0] | p[1] << 8; }
// The value is built unsigned, then cast, so a set top bit gives a negative int32_t.
int32_t le32(const uint8_t* p) { return int32_t(uint32_t(le16(p)) | uint32_t(le16(p + 2)) << 16); }

// The size a BMP, PCX or TGA header claims, read before Allegro allocates for it.
bool header_size(const std::string& ext, const uint8_t* h, size_t n, long& w, long& hgt) {
    if (ext == "bmp" && n >= 26 && h[0] == 'B' && h[1] == 'M') {
        // Width and height are at offsets 18 and 22 of a BMP.
        w = le32(h + 18), hgt = le32(h + 22);
        if (hgt < 0) hgt = -long(hgt);  // top-down rows
        return true;
    }
    if (ext == "pcx" && n >= 12 && h[0] == 0x0A) {
        // PCX stores inclusive minimum and maximum coordinates, so the size is max - min + 1: xmin
        // 0 and xmax 319 give 320.
        w = long(le16(h + 8)) - le16(h + 4) + 1, hgt = long(le16(h + 10)) - le16(h + 6) + 1;
        return true;
    }
    if (ext == "tga" && n >= 18) {
        // TGA has no signature, so only the extension and the header length select it; width and
        // height are at offsets 12 and 14.
        w = le16(h + 12), hgt = le16(h + 14);
        return true;
    }
    return false;
}

bool fail(std::string& error, const std::string& reason) {
    error = reason;
    return false;
}

std::string size_text(long w, long h) { return std::to_string(w) + "x" + std::to_string(h); }

// Pixels of a bitmap Allegro loaded, in its own colour depth.
void take_pixels(BITMAP* bmp, const RGB* pal, bool has_alpha, SourceImage& out) {
    const int depth = bitmap_color_depth(bmp);
    out.width = bmp->w, out.height = bmp->h;
    out.indexed = depth == 8;
    if (out.indexed) {
        for (int i = 0; i < 256; ++i)
            out.palette[size_t(i)] = {to_8bit(uint8_t(pal[i].r)), to_8bit(uint8_t(pal[i].g)),
                                      to_8bit(uint8_t(pal[i].b))};
        out.pixels.resize(size_t(bmp->w) * bmp->h);
        for (int y = 0; y < bmp->h; ++y)
            for (int x = 0; x < bmp->w; ++x)
                out.pixels[size_t(y) * bmp->w + x] = uint8_t(getpixel(bmp, x, y));
        return;
    }
    out.pixels.resize(size_t(bmp->w) * bmp->h * 4);
    for (int y = 0; y < bmp->h; ++y)
        for (int x = 0; x < bmp->w; ++x) {
            const int c = getpixel(bmp, x, y);
            uint8_t* p = &out.pixels[(size_t(y) * bmp->w + x) * 4];
            p[0] = uint8_t(getr_depth(depth, c));
            p[1] = uint8_t(getg_depth(depth, c));
            p[2] = uint8_t(getb_depth(depth, c));
            // Without an alpha channel every pixel is opaque.
            p[3] = has_alpha ? uint8_t(geta_depth(depth, c)) : 255;
        }
}

}  // namespace

bool read_image(const std::string& path, int max_w, int max_h, SourceImage& out,
                std::string& error) {
    uint8_t head[32] = {};
    size_t got = 0;
    {
        std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
        // The file is closed at the end of this block, before read_png or Allegro opens it again.
        if (!file) return fail(error, std::string("cannot open (") + std::strerror(errno) + ")");
        got = std::fread(head, 1, sizeof head, file.get());
    }
    static const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (got >= 8 && std::memcmp(head, kPngSignature, 8) == 0)
        return read_png(path, max_w, max_h, out, error);

    const std::string ext = lower_extension(path);
    long w = 0, h = 0;
    if (!header_size(ext, head, got, w, h))
        return fail(error, "not a PNG, BMP, PCX or TGA image");
    // Sizes below 1 are refused, which includes a BMP width read as negative.
    if (w < 1 || h < 1) return fail(error, "the image header claims a size of " + size_text(w, h));
    if (w > max_w || h > max_h)
        return fail(error, "the image is " + size_text(w, h) + ", larger than the " +
                               size_text(max_w, max_h) + " sheet");
    set_color_conversion(COLORCONV_NONE);  // keep an 8-bit image's own indices
    PALETTE pal;
    BITMAP* bmp = load_bitmap(path.c_str(), pal);
    if (!bmp) return fail(error, "not a readable " + ext + " image");
    // Checked again on the loaded bitmap, since its size need not match the header's claim.
    if (bmp->w > max_w || bmp->h > max_h) {
        destroy_bitmap(bmp);
        return fail(error, "the image is larger than the sheet");
    }
    SourceImage image;
    // Only TGA keeps an alpha channel; a 32-bit BMP's fourth byte is usually 0.
    take_pixels(bmp, pal, ext == "tga" && bitmap_color_depth(bmp) == 32, image);
    destroy_bitmap(bmp);
    // `out` changes only once the whole image has been taken.
    out = std::move(image);
    return true;
}
