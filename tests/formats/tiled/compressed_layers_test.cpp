// Compressed layer data taken only in the form its label names: gzip of several members, and
// no bytes after a zlib stream.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/tiled/base64.h"
#include "formats/tiled/compression.h"
#include "formats/tiled/layer_data.h"

namespace {

// Each gid becomes a 32-bit little-endian word, the byte order of Tiled's layer data: 0x01020304
// gives the bytes 04 03 02 01.
std::vector<uint8_t> le_bytes(const std::vector<uint32_t>& gids) {
    std::vector<uint8_t> bytes;
    for (uint32_t g : gids)
        for (int b = 0; b < 4; ++b) bytes.push_back(uint8_t(g >> 8 * b));
    return bytes;
}

std::vector<uint8_t> packed(const std::vector<uint32_t>& gids, Compression kind) {
    const std::vector<uint8_t> bytes = le_bytes(gids);
    return compress_bytes(bytes.data(), bytes.size(), kind);
}

// Joins byte streams to build inputs of several members or with trailing bytes.
std::vector<uint8_t> operator+(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::string base64(const std::vector<uint8_t>& bytes) {
    std::string out;
    append_base64(bytes.data(), bytes.size(), out);
    return out;
}

TEST(CompressedLayers, EachLabelTakesItsOwnFormOnly) {
    // first followed by second is all, so two members must decode as one run of six gids.
    const std::vector<uint32_t> first = {1, 2, 3}, second = {4, 5, 6}, all = {1, 2, 3, 4, 5, 6};
    const auto gzip = [](const std::vector<uint32_t>& g) { return packed(g, Compression::gzip); };
    const auto zlib = [](const std::vector<uint32_t>& g) { return packed(g, Compression::zlib); };
    // Four stray bytes, appended after a complete stream.
    const std::vector<uint8_t> junk = {1, 2, 3, 4};
    const struct {
        const char* name;
        std::vector<uint8_t> data;
        LayerEncoding encoding;
        const char* error;  // "" when it reads as `all`
    } cases[] = {
        {"one gzip member", gzip(all), LayerEncoding::base64_gzip, ""},
        {"two gzip members", gzip(first) + gzip(second), LayerEncoding::base64_gzip, ""},
        {"one zlib stream", zlib(all), LayerEncoding::base64_zlib, ""},
        {"bytes after a zlib stream", zlib(all) + junk, LayerEncoding::base64_zlib,
         "has corrupt zlib data (bytes follow the end of the stream)"},
        {"two zlib streams", zlib(first) + zlib(second), LayerEncoding::base64_zlib,
         "has corrupt zlib data (bytes follow the end of the stream)"},
        {"bytes after a gzip member", gzip(all) + junk, LayerEncoding::base64_gzip,
         "has corrupt gzip data"},
        {"gzip labelled zlib", gzip(all), LayerEncoding::base64_zlib, "has corrupt zlib data"},
        {"zlib labelled gzip", zlib(all), LayerEncoding::base64_gzip, "has corrupt gzip data"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint32_t> gids;
        std::string error;
        // all.size() is the number of cells expected: six gids, or 24 bytes once inflated.
        const bool ok = decode_layer_data(base64(c.data), c.encoding, all.size(), gids, error);
        // An empty error string marks a case that must succeed.
        EXPECT_EQ(ok, !*c.error) << error;
        if (ok) {
            EXPECT_EQ(gids, all);
        } else {
            // rfind at position 0 checks that the error starts with the expected text and lets
            // more detail follow.
            EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        }
    }
}

}  // namespace
