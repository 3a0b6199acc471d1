/*
 * Reads PNG files into a SourceImage and writes indexed PNGs through libpng. libpng's fatal errors
 * come back through setjmp/longjmp in a PngContext, which the error callback and the write
 * callback share. Each public function creates the libpng structs, calls a helper that holds the
 * setjmp and does the libpng work, then destroys the structs whether or not the helper succeeded.
 * Writes go straight to a file descriptor: the first failed write records its errno and drops any
 * later data, and that errno wins over libpng's message. add_png_file writes into an
 * AtomicFileSet; write_png_file commits a set of one.
 */
#include "formats/image/png_file.h"

#include <png.h>
#include <zlib.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/atomic_file.h"
#include "base/atomic_file_set.h"
#include "base/file_closer.h"
#include "base/regular_file.h"
#include "base/size_text.h"

namespace {

// libpng reports errors through a callback that must not return; it jumps back to the
// setjmp of the call in progress. Only plain data lives between setjmp and the jump.
struct PngContext {
    std::jmp_buf jump;
    char message[200] = "";
    int write_errno = 0;
};

[[noreturn]] void on_error(png_structp png, png_const_charp text) {
    auto* ctx = static_cast<PngContext*>(png_get_error_ptr(png));
    // The message is cut to fit the 200-byte buffer.
    std::snprintf(ctx->message, sizeof ctx->message, "%s", text);
    std::longjmp(ctx->jump, 1);
}

void on_warning(png_structp, png_const_charp) {}

// The reading half, with every object it touches owned by the caller.
bool read_png_rows(png_structp png, png_infop info, PngContext& ctx, int max_w, int max_h,
                   SourceImage& out, std::vector<png_bytep>& rows, std::string& error) {
    // A nonzero return means on_error jumped back here partway through reading.
    if (setjmp(ctx.jump)) {
        error = std::string("not a readable PNG (") + ctx.message + ")";
        return false;
    }
    png_read_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    // The size is checked right after the header, before any pixel buffer is sized.
    if (w > png_uint_32(max_w) || h > png_uint_32(max_h)) {
        error = "the image is " + size_text(w, h) + ", larger than the " + size_text(max_w, max_h) +
                " sheet";
        return false;
    }
    const int colour = png_get_color_type(png, info);
    out.width = int(w), out.height = int(h);
    out.indexed = colour == PNG_COLOR_TYPE_PALETTE;
    if (out.indexed) {
        png_colorp plte = nullptr;
        int count = 0;
        png_get_PLTE(png, info, &plte, &count);
        // At most 256 palette entries are kept. Only tRNS entries with alpha 0 are see-through;
        // partial alpha counts as opaque.
        for (int i = 0; i < count && i < 256; ++i)
            out.palette[size_t(i)] = {plte[i].red, plte[i].green, plte[i].blue};
        png_bytep alpha = nullptr;
        int alpha_count = 0;
        if (png_get_tRNS(png, info, &alpha, &alpha_count, nullptr))
            for (int i = 0; i < alpha_count && i < 256; ++i)
                out.see_through[size_t(i)] = alpha[i] == 0;
        png_set_packing(png);  // 1, 2 and 4-bit indices to a byte each
    } else {
        png_set_expand(png);  // grey below 8 bits, and tRNS, to full channels with alpha
        png_set_scale_16(png);  // 16-bit channels to the nearest 8-bit value
        if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA)
            png_set_gray_to_rgb(png);
        // Colour without alpha gains an opaque fourth byte, so every image without a palette ends
        // up 4 bytes per pixel.
        png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const size_t stride = out.indexed ? w : size_t(w) * 4;
    // After the transforms a row must be exactly 1 or 4 bytes per pixel; any other width would not
    // match out.pixels.
    if (png_get_rowbytes(png, info) != stride) {
        error = "not a PNG this tool can read (unexpected row layout)";
        return false;
    }
    out.pixels.assign(stride * h, 0);
    rows.resize(h);
    // The row pointers point into out.pixels, so libpng decodes straight into the result.
    for (png_uint_32 y = 0; y < h; ++y) rows[y] = out.pixels.data() + stride * y;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    return true;
}

void write_to_fd(png_structp png, png_bytep data, size_t size) {
    auto* ctx = static_cast<PngContext*>(png_get_error_ptr(png));
    int fd = *static_cast<int*>(png_get_io_ptr(png));
    // After a failed write, later data is dropped, and the errno kept is that of the first
    // failure.
    if (ctx->write_errno) return;
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ctx->write_errno = errno;
            return;
        }
        data += n, size -= size_t(n);
    }
}

void flush_nothing(png_structp) {}

bool write_png_rows(png_structp png, png_infop info, PngContext& ctx, const IndexedPng& image,
                    std::vector<uint8_t>& row, std::string& error) {
    if (setjmp(ctx.jump)) {
        error = std::string("cannot make the PNG (") + ctx.message + ")";
        return false;
    }
    png_set_IHDR(png, info, png_uint_32(image.width), png_uint_32(image.height), 8,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_color plte[256];
    for (int i = 0; i < 256; ++i) {
        const Rgb6& c = (*image.palette)[size_t(i)];
        plte[i] = {to_8bit(c.r), to_8bit(c.g), to_8bit(c.b)};
    }
    png_set_PLTE(png, info, plte, 256);
    png_byte clear = 0;
    // A tRNS chunk of one entry makes index 0 fully transparent and leaves every other index
    // opaque.
    if (image.index0_clear) png_set_tRNS(png, info, &clear, 1, nullptr);
    // Palette images gain little from filtering; the fastest setting keeps big maps quick.
    png_set_filter(png, 0, PNG_FILTER_NONE);
    png_set_compression_level(png, 1);
    png_write_info(png, info);
    row.resize(size_t(image.width));
    // Stops producing rows once a write has failed.
    for (int y = 0; y < image.height && !ctx.write_errno; ++y) {
        image.rows(y, row.data());
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    return true;
}

}  // namespace

bool read_png(const std::string& path, int max_w, int max_h, SourceImage& out,
              std::string& error) {
    FilePtr file(open_regular_stream(path, error));
    if (!file) return false;
    PngContext ctx;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &ctx, on_error, on_warning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        error = "out of memory";
        return false;
    }
    png_init_io(png, file.get());
    SourceImage image;
    std::vector<png_bytep> rows;
    bool ok = read_png_rows(png, info, ctx, max_w, max_h, image, rows, error);
    png_destroy_read_struct(&png, &info, nullptr);
    if (ok) out = std::move(image);
    return ok;
}

int write_indexed_png(int fd, const IndexedPng& image, std::string& error) {
    PngContext ctx;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &ctx, on_error, on_warning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        error = "out of memory";
        return ENOMEM;
    }
    png_set_write_fn(png, &fd, write_to_fd, flush_nothing);
    std::vector<uint8_t> row;
    bool ok = write_png_rows(png, info, ctx, image, row, error);
    png_destroy_write_struct(&png, &info);
    if (ctx.write_errno) {
        error.clear();  // libpng's complaint that follows a failed write is not the reason
        return ctx.write_errno;
    }
    // A libpng error without a failed write is reported as EINVAL, with libpng's message in
    // `error`.
    return ok ? 0 : EINVAL;
}

bool add_png_file(AtomicFileSet& files, const std::string& path, const IndexedPng& png,
                  std::string& error) {
    std::string png_error;
    if (files.add(path, [&](int fd) { return write_indexed_png(fd, png, png_error); }, error))
        return true;
    // The PNG's own reason replaces the set's message when there is one.
    if (!png_error.empty()) error = png_error;
    return false;
}

bool write_png_file(const std::string& path, const IndexedPng& png, std::string& error) {
    AtomicFileSet one;
    // The commit runs only after the file was added.
    return add_png_file(one, path, png, error) && one.commit(error);
}
