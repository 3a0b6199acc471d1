#include "formats/tiled/compression.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <new>

namespace {

constexpr int kWindowBits = 15;
constexpr int kGzipWrapper = 16;  // added to the window bits
constexpr uInt kStep = 1u << 30;  // avail_in and avail_out are 32-bit
constexpr size_t kFirstBuffer = 1 << 16;
// Level 1 of libdeflate takes a quarter of zlib's level 1 on a layer of random tiles, for
// fewer bytes; zlib's default level 6 takes ten times as long again.
constexpr int kLevel = 1;
// Deflate makes at most 258 bytes of two bits: no stream fills more than this many bytes per
// byte of its own, so a claimed size alone allocates nothing.
constexpr size_t kMostRatio = 1032;

struct Compressor {
    libdeflate_compressor* c = libdeflate_alloc_compressor(kLevel);
    ~Compressor() { libdeflate_free_compressor(c); }
};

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
    Compressor z;
    if (!z.c) throw std::bad_alloc();  // the level is fixed, so only memory can fail
    const bool gzip = kind == Compression::gzip;
    std::vector<uint8_t> out(gzip ? libdeflate_gzip_compress_bound(z.c, size)
                                  : libdeflate_zlib_compress_bound(z.c, size));
    const size_t made = gzip ? libdeflate_gzip_compress(z.c, bytes, size, out.data(), out.size())
                             : libdeflate_zlib_compress(z.c, bytes, size, out.data(), out.size());
    if (made == 0) throw std::bad_alloc();  // the bound leaves room
    out.resize(made);
    return out;
}

Inflated inflate_bytes(const std::vector<uint8_t>& in, Compression kind, size_t limit,
                       std::vector<uint8_t>& out, std::string& error) {
    if (inflate_plain(in, kind, limit, out)) return Inflated::ok;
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
