#include "formats/tiled/compression.h"

#include <isa-l/igzip_lib.h>
#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <new>
#include <stdexcept>

namespace {

constexpr int kWindowBits = 15;
constexpr int kGzipWrapper = 16;  // added to the window bits
constexpr uInt kStep = 1u << 30;  // avail_in and avail_out are 32-bit
constexpr size_t kFirstBuffer = 1 << 16;
// ISA-L's level 1 deflates a layer of random tiles in a sixth of zlib's level 1, a layer of
// flags in a quarter, for fewer bytes; zlib's default level 6 takes ten times as long again.
constexpr int kLevel = 1;
constexpr size_t kLevelBuffer = ISAL_DEF_LVL1_DEFAULT;
constexpr size_t kMostLayerBytes = UINT32_MAX;  // ISA-L counts in 32 bits
// Deflate makes at most 258 bytes of two bits: no stream fills more than this many bytes per
// byte of its own, so a claimed size alone allocates nothing.
constexpr size_t kMostRatio = 1032;

struct Decompressor {
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    ~Decompressor() { libdeflate_free_decompressor(d); }
};

// One whole stream that fills no more than `limit` bytes, at libdeflate's speed; false for
// anything else (a longer or corrupt stream, gzip members after the first), which zlib then
// reads to say exactly what it is.
bool inflate_plain(const std::vector<uint8_t>& in, Compression kind, size_t limit,
                   std::vector<uint8_t>& out) {
    if (in.size() * kMostRatio < limit) return false;  // too short to fill it
    Decompressor z;
    if (!z.d) return false;
    out.resize(limit);
    size_t used = 0, made = 0;
    const libdeflate_result r =
        kind == Compression::gzip
            ? libdeflate_gzip_decompress_ex(z.d, in.data(), in.size(), out.data(), limit, &used, &made)
            : libdeflate_zlib_decompress_ex(z.d, in.data(), in.size(), out.data(), limit, &used, &made);
    if (r != LIBDEFLATE_SUCCESS || used != in.size()) return false;
    out.resize(made);
    return true;
}

}  // namespace

std::vector<uint8_t> compress_bytes(const uint8_t* bytes, size_t size, Compression kind) {
    if (size > kMostLayerBytes) throw std::length_error("layer data past 4 GiB");
    std::vector<uint8_t> level_buffer(kLevelBuffer);
    // Stored blocks, the worst case, add a few bytes per 64 KiB; more room is made if needed.
    std::vector<uint8_t> out(size + size / 64 + ISAL_DEF_MAX_HDR_SIZE + 64);
    for (;;) {
        isal_zstream z;
        isal_deflate_stateless_init(&z);
        z.level = kLevel;
        z.level_buf = level_buffer.data();
        z.level_buf_size = uint32_t(level_buffer.size());
        z.gzip_flag = kind == Compression::gzip ? IGZIP_GZIP : IGZIP_ZLIB;
        z.end_of_stream = 1;
        z.flush = NO_FLUSH;
        z.next_in = const_cast<uint8_t*>(bytes);
        z.avail_in = uint32_t(size);
        z.next_out = out.data();
        z.avail_out = uint32_t(std::min(out.size(), kMostLayerBytes));
        const int rc = isal_deflate_stateless(&z);
        if (rc == COMP_OK) {
            out.resize(z.total_out);
            return out;
        }
        if (rc != STATELESS_OVERFLOW) throw std::bad_alloc();  // the parameters are fixed
        out.resize(out.size() * 2);
    }
}

Inflated inflate_bytes(const std::vector<uint8_t>& in, Compression kind, size_t limit,
                       std::vector<uint8_t>& out, std::string& error) {
    if (inflate_plain(in, kind, limit, out)) return Inflated::ok;
    return inflate_with_zlib(in, kind, limit, out, error);
}

Inflated inflate_with_zlib(const std::vector<uint8_t>& in, Compression kind, size_t limit,
                           std::vector<uint8_t>& out, std::string& error) {
    z_stream z{};
    if (inflateInit2(&z, kWindowBits + (kind == Compression::gzip ? kGzipWrapper : 0)) != Z_OK) {
        error = "zlib cannot start";
        return Inflated::corrupt;
    }
    // The buffer grows with what comes out, up to one byte past the limit, which tells a
    // longer stream: a claimed size alone allocates nothing.
    const size_t most = limit + 1;
    out.resize(std::min(most, std::max<size_t>(in.size() * 4, kFirstBuffer)));
    z.next_in = const_cast<Bytef*>(in.data());
    size_t in_left = in.size(), done = 0;
    int rc = Z_OK;
    const char* reason = nullptr;
    while (rc == Z_OK && done < most) {
        if (done == out.size()) out.resize(std::min(most, out.size() * 2));
        z.next_out = out.data() + done;
        z.avail_in = uInt(std::min<size_t>(in_left, kStep));
        z.avail_out = uInt(std::min<size_t>(out.size() - done, kStep));
        uInt in_given = z.avail_in, out_given = z.avail_out;
        rc = inflate(&z, Z_NO_FLUSH);
        in_left -= in_given - z.avail_in;
        done += out_given - z.avail_out;
        if (rc != Z_STREAM_END || in_left == 0) continue;
        // gzip may hold several members one after another; a zlib stream is one.
        if (kind == Compression::zlib) {
            reason = "bytes follow the end of the stream";
            break;
        }
        rc = inflateReset(&z);
    }
    if (!reason) reason = z.msg ? z.msg : "the compressed data ends early";
    inflateEnd(&z);
    out.resize(done);
    if (done > limit) return Inflated::too_long;
    if (rc == Z_STREAM_END && in_left == 0) return Inflated::ok;
    error = reason;
    return Inflated::corrupt;
}
