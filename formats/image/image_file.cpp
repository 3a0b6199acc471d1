/*
 * Reads a user's image file whole, up to a size cap, and makes it a SourceImage: through libpng
 * for PNG, through Allegro for BMP, PCX and TGA. For the latter, the bytes first pass the header,
 * size and completeness checks of image_extent. Then a forked child loads them with Allegro from a
 * file in memory and writes a fixed reply back through a pipe: a flag, the sizes, the palette and
 * the pixels. The parent uses nothing of that reply until the flag and the sizes have passed its
 * own checks.
 */
#include "formats/image/image_file.h"

#include <allegro.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/atomic_file.h"
#include "base/path_name.h"
#include "base/refusal.h"
#include "base/size_text.h"
#include "base/whole_file.h"
#include "formats/image/image_extent.h"
#include "formats/image/png_file.h"
#include "map/tile_art.h"

namespace {

// 16 << 20 is 16,777,216 bytes.
constexpr long long kLargestFile = 16 << 20;  // far beyond any 480x256 image, even in RLE

// Pixels of a bitmap Allegro loaded, in its own colour depth.
void take_pixels(BITMAP* bmp, const RGB* pal, bool has_alpha, SourceImage& out) {
    // An 8-bit bitmap keeps its indices, and its palette is scaled from Allegro's 6-bit components
    // with to_8bit. Every other depth becomes RGBA through the get*_depth calls.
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
            // Without an alpha channel, every pixel is opaque.
            p[3] = has_alpha ? uint8_t(geta_depth(depth, c)) : 255;
        }
}

// In the child: the image as Allegro loads it from the bytes checked, or nothing. The bytes go
// through a file in memory, so a file changed or swapped since it was read cannot matter.
bool load_with_allegro(const std::vector<uint8_t>& bytes, const std::string& ext, int max_w,
                       int max_h, SourceImage& image) {
    set_color_conversion(COLORCONV_NONE);  // keep an 8-bit image's own indices
    const int fd = ::memfd_create("image", 0);
    if (fd < 0 || write_all(fd, bytes.data(), bytes.size()) != 0) return false;
    // Allegro's loaders take a path, so the memory file is reached through its /proc/self/fd
    // entry.
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    PALETTE pal;
    BITMAP* bmp = ext == "bmp"   ? load_bmp(path.c_str(), pal)
                  : ext == "pcx" ? load_pcx(path.c_str(), pal)
                                 : load_tga(path.c_str(), pal);
    if (!bmp) return false;
    // The size is checked again on what Allegro actually decoded, not only on what the header
    // claimed.
    const bool fits = bmp->w <= max_w && bmp->h <= max_h;
    // Only TGA keeps an alpha channel; a 32-bit BMP's fourth byte is usually 0.
    if (fits) take_pixels(bmp, pal, ext == "tga" && bitmap_color_depth(bmp) == 32, image);
    destroy_bitmap(bmp);
    return fits;
}

bool write_exactly(int fd, const void* data, size_t size) { return write_all(fd, data, size) == 0; }

// Keeps reading through short reads and EINTR; end of file or an error before `size` bytes returns
// false.
bool read_exactly(int fd, void* data, size_t size) {
    char* p = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t n = ::read(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n, size -= size_t(n);
    }
    return true;
}

// Allegro's BMP, PCX and TGA loaders trust their headers, and a damaged file can crash them.
// They run in a child process, which hands the pixels back through a pipe.
bool load_in_child(const std::vector<uint8_t>& bytes, const std::string& ext, int max_w,
                   int max_h, SourceImage& image, std::string& error) {
    int fds[2];
    if (::pipe(fds) != 0) return fail(error, std::string("cannot load (") + std::strerror(errno) + ")");
    // Flushes the stdio buffers before the fork so that the child's copy of them cannot be written
    // out a second time.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]), ::close(fds[1]);
        return fail(error, std::string("cannot load (") + std::strerror(errno) + ")");
    }
    if (pid == 0) {
        ::close(fds[0]);
        const int quiet = ::open("/dev/null", O_WRONLY);  // a crash report is not our one line
        if (quiet >= 0) ::dup2(quiet, STDERR_FILENO);
        SourceImage loaded;
        // The reply is four int32s (success, width, height, indexed), then the whole palette, then
        // the pixels. On failure the palette still follows, and the pixel buffer is empty.
        const int32_t head[4] = {load_with_allegro(bytes, ext, max_w, max_h, loaded), loaded.width,
                                 loaded.height, loaded.indexed};
        bool ok = write_exactly(fds[1], head, sizeof head) &&
                  write_exactly(fds[1], loaded.palette.data(), sizeof loaded.palette) &&
                  write_exactly(fds[1], loaded.pixels.data(), loaded.pixels.size());
        ::_exit(ok ? 0 : 1);
    }
    ::close(fds[1]);
    int32_t head[4] = {};
    // A child that failed, or died before writing, gives a short read or a zero flag.
    bool ok = read_exactly(fds[0], head, sizeof head) && head[0] == 1;
    if (ok) {
        image.width = head[1];
        image.height = head[2];
        image.indexed = head[3] != 0;
        // The sizes are checked before they size the buffer, so a reply can never ask for more
        // than max_w × max_h pixels.
        ok = image.width >= 1 && image.width <= max_w && image.height >= 1 && image.height <= max_h;
    }
    if (ok) {
        // One byte per pixel for indexed images, four for RGBA, matching what take_pixels produced
        // in the child.
        image.pixels.resize(size_t(image.width) * image.height * (image.indexed ? 1 : 4));
        ok = read_exactly(fds[0], image.palette.data(), sizeof image.palette) &&
             read_exactly(fds[0], image.pixels.data(), image.pixels.size());
    }
    ::close(fds[0]);
    int status = 0;
    // Reaps the child in every case. Success also needs a zero exit status, besides a complete
    // reply.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    if (ok && WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    return fail(error, "not a readable " + ext + " image");
}

}  // namespace

bool read_image(const std::string& path, int max_w, int max_h, SourceImage& out,
                std::string& error) {
    std::string text;
    // The size cap keeps an oversized file from being read into memory at all.
    const WholeFile got = read_whole_file(path, kLargestFile, text);
    switch (got.fault) {
    case WholeFileFault::none: break;
    case WholeFileFault::cannot_open: return fail_errno(error, "cannot open", got.open_error);
    case WholeFileFault::not_regular: return fail(error, "cannot open (it is not a regular file)");
    case WholeFileFault::too_big:
        return fail(error, "is " + std::to_string(got.size) + " bytes, more than any image that fits");
    }
    const std::vector<uint8_t> bytes(text.begin(), text.end());
    static const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // PNG is recognised by its signature whatever the extension, and read_png reads it again from
    // the path.
    if (bytes.size() >= 8 && std::memcmp(bytes.data(), kPngSignature, 8) == 0)
        return read_png(path, max_w, max_h, out, error);

    // Without the signature, the extension alone decides the format.
    const std::string ext = after_last_dot(path);
    ImageHeader header;
    if (!image_header(ext, bytes.data(), bytes.size(), header))
        return fail(error, "not a PNG, BMP, PCX or TGA image");
    const long w = header.width, h = header.height;
    // PCX bounds can give a zero or negative size, and that is refused here.
    if (w < 1 || h < 1) return fail(error, "the image header claims a size of " + size_text(w, h));
    if (w > max_w || h > max_h)
        return fail(error, "the image is " + size_text(w, h) + ", larger than the " +
                               size_text(max_w, max_h) + " sheet");
    // Completeness is judged before any loader runs.
    if (!image_data_complete(ext, bytes, error)) return false;
    SourceImage image;
    // A top-down BMP is stored bottom-up first, so the child only ever sees bottom-up rows.
    if (!load_in_child(header.top_down ? bottom_up_bmp(bytes) : bytes, ext, max_w, max_h, image,
                       error))
        return false;
    out = std::move(image);
    return true;
}
