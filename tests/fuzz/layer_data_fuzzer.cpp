// Any bytes as a layer's data: the first picks the encoding, the next two the cells the map
// has, the rest is the text. Exactly that many gids come out, or one line says why; what comes
// out encodes and decodes back the same.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/tiled/layer_data.h"
#include "tests/fuzz/fuzz_files.h"

namespace {

constexpr size_t kHead = 3;
const LayerEncoding kEncodings[] = {LayerEncoding::csv, LayerEncoding::base64,
                                    LayerEncoding::base64_zlib, LayerEncoding::base64_gzip};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < kHead) return 0;
    const LayerEncoding encoding = kEncodings[data[0] % 4];
    const size_t count = size_t(data[1]) | size_t(data[2]) << 8;
    const std::string_view text(reinterpret_cast<const char*>(data) + kHead, size - kHead);
    std::vector<uint32_t> gids;
    std::string error;
    if (!decode_layer_data(text, encoding, count, gids, error)) {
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
