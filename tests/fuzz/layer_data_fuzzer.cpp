// Any bytes as a layer's data: the first picks the encoding, the next two the cells the map
// has, the rest is the text. Exactly that many gids come out, or one line says why; what comes
// out encodes and decodes back the same; CSV reads as the plain reader reads it. With the
// first byte picking a bare stream instead, inflating it gives what zlib alone gives.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/tiled/compression.h"
#include "formats/tiled/layer_data.h"
#include "tests/fuzz/fuzz_files.h"
#include "tests/support/plain_readers.h"

namespace {

constexpr size_t kHead = 3;
const LayerEncoding kEncodings[] = {LayerEncoding::csv, LayerEncoding::base64,
                                    LayerEncoding::base64_zlib, LayerEncoding::base64_gzip};

constexpr int kModes = 6;  // the four encodings, then a bare zlib or gzip stream

void same_as_zlib(const uint8_t* data, size_t size, Compression kind, size_t limit) {
    const std::vector<uint8_t> in(data, data + size);
    std::vector<uint8_t> got, want;
    std::string got_error, want_error;
    const Inflated a = inflate_bytes(in, kind, limit, got, got_error);
    const Inflated b = inflate_with_zlib(in, kind, limit, want, want_error);
    require(a == b, "inflated as " + std::to_string(int(a)) + ", zlib as " + std::to_string(int(b)));
    require(a != Inflated::ok || got == want, "inflated other bytes than zlib");
    require(got_error == want_error, "\"" + got_error + "\", not zlib's \"" + want_error + "\"");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < kHead) return 0;
    const int mode = data[0] % kModes;
    const size_t count = size_t(data[1]) | size_t(data[2]) << 8;
    if (mode >= 4) {
        same_as_zlib(data + kHead, size - kHead, mode == 4 ? Compression::zlib : Compression::gzip, count * 4);
        return 0;
    }
    const LayerEncoding encoding = kEncodings[mode];
    const std::string_view text(reinterpret_cast<const char*>(data) + kHead, size - kHead);
    std::vector<uint32_t> gids;
    std::string error;
    const bool ok = decode_layer_data(text, encoding, count, gids, error);
    if (encoding == LayerEncoding::csv) {
        std::vector<uint32_t> want;
        std::string want_error;
        require(ok == plain_csv(text, count, want, want_error) && (ok ? gids == want : error == want_error),
                "read CSV other than the plain reader: \"" + error + "\" / \"" + want_error + "\"");
    }
    if (!ok) {
        require(!error.empty() && error.find('\n') == std::string::npos,
                "a refusal gave no one-line reason: \"" + error + "\"");
        return 0;
    }
    require(gids.size() == count, "decoded " + std::to_string(gids.size()) + " gids of " +
                                      std::to_string(count));
    const std::string again = encode_layer_data(gids, encoding, int32_t(count % 7 + 1));
    std::vector<uint32_t> back;
    require(decode_layer_data(again, encoding, count, back, error), "cannot decode our own: " + error);
    require(back == gids, "an encoded layer decodes back different");
    return 0;
}
