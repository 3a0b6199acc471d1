#include "formats/tiled/compression.h"

#include <zlib.h>

#include <algorithm>
#include <new>

namespace {

constexpr int kWindowBits = 15;
constexpr int kGzipWrapper = 16;  // added to the window bits
constexpr uInt kStep = 1u << 30;  // avail_in and avail_out are 32-bit
constexpr size_t kFirstBuffer = 1 << 16;
// The default level 6 takes over a second on a 1000x1000 layer of random tiles; level 1
// takes a fifteenth of that for 7% more bytes.
constexpr int kLevel = Z_BEST_SPEED;

}  // namespace

std::vector<uint8_t> compress_bytes(const uint8_t* bytes, size_t size, Compression kind) {
    z_stream z{};
    int bits = kWindowBits + (kind == Compression::gzip ? kGzipWrapper : 0);
    if (deflateInit2(&z, kLevel, Z_DEFLATED, bits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::bad_alloc();  // the parameters are fixed, so only memory can fail
    std::vector<uint8_t> out(deflateBound(&z, uLong(size)));
    z.next_in = const_cast<Bytef*>(bytes);
    z.next_out = out.data();
    size_t in_left = size, out_left = out.size();
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.avail_in = uInt(std::min<size_t>(in_left, kStep));
        z.avail_out = uInt(std::min<size_t>(out_left, kStep));
        uInt in_given = z.avail_in, out_given = z.avail_out;
        rc = deflate(&z, in_left == in_given ? Z_FINISH : Z_NO_FLUSH);
        in_left -= in_given - z.avail_in;
        out_left -= out_given - z.avail_out;
    }
    deflateEnd(&z);
    if (rc != Z_STREAM_END) throw std::bad_alloc();  // the bound leaves room, so only memory
    out.resize(out.size() - out_left);
    return out;
}

Inflated inflate_bytes(const std::vector<uint8_t>& in, Compression kind, size_t limit,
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
