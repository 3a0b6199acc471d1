// Tile layer data in Tiled's encodings: CSV, base64, base64 with zlib or gzip.
#include "formats/tiled/layer_data.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "formats/tiled/base64.h"
#include "tests/support/plain_readers.h"

namespace {

// The four encodings that each round trip and comparison runs through; the compressed ones are
// written as base64 text too.
const LayerEncoding kEncodings[] = {LayerEncoding::csv, LayerEncoding::base64,
                                    LayerEncoding::base64_zlib, LayerEncoding::base64_gzip};

// The generator is seeded by the length, so the same n gives the same gids on every call. Each gid
// is below 500, so none carries a flip bit.
std::vector<uint32_t> random_gids(size_t n) {
    std::mt19937 rng{unsigned(n)};
    std::vector<uint32_t> gids(n);
    for (uint32_t& g : gids) g = rng() % 500;
    return gids;
}

// A decoder refusal is recorded together with its reason, but whatever the decoder left in gids is
// still returned. The caller's comparison therefore fails as well rather than being skipped.
std::vector<uint32_t> decoded(const std::string& text, LayerEncoding encoding, size_t count) {
    std::vector<uint32_t> gids;
    std::string error;
    EXPECT_TRUE(decode_layer_data(text, encoding, count, gids, error)) << error;
    return gids;
}

// Expects the text to be whole base64 and returns its raw bytes, so the stream headers beneath the
// text can be checked.
std::vector<uint8_t> base64_bytes(const std::string& text) {
    std::vector<uint8_t> bytes;
    bool too_long = false;
    EXPECT_TRUE(decode_base64(text, text.size(), bytes, too_long));
    return bytes;
}

// The counterpart of decoded: it expects a refusal and returns the reason, or an empty string when
// the text was accepted.
std::string decode_error(const std::string& text, LayerEncoding encoding, size_t count) {
    std::vector<uint32_t> gids;
    std::string error;
    EXPECT_FALSE(decode_layer_data(text, encoding, count, gids, error)) << text;
    return error;
}

// Six gids, which at a row width of 3 make two rows of three.
const std::vector<uint32_t> kTiledSample = {1, 2, 3, 0, 480, 5};

}  // namespace

TEST(LayerData, EveryEncodingRoundTrips) {
    // The arrays are a single cell, gids whose top bits are set up to all 32 bits and must come
    // back unchanged, a short array and one of 20000 cells.
    const std::vector<std::vector<uint32_t>> arrays = {
        {0}, {7, 0xFFFFFFFFu, 0x80000001u, 0}, random_gids(5), random_gids(20000)};
    for (LayerEncoding encoding : kEncodings)
        for (const auto& gids : arrays) {
            // The 3 is the row width, as the CSV text of the sample shows by its line break after
            // every third cell.
            const std::string text = encode_layer_data(gids, encoding, 3);
            EXPECT_EQ(decoded(text, encoding, gids.size()), gids)
                << encoding_name(encoding) << compression_name(encoding) << " of " << gids.size();
        }
}

TEST(LayerData, CsvAndBase64TextAsTiledWritesIt) {
    // A comma follows every cell but the last, a line break follows each row of three, and there
    // is no break after the last row.
    EXPECT_EQ(encode_layer_data(kTiledSample, LayerEncoding::csv, 3), "1,2,3,\n0,480,5");
    // Each gid is four bytes, so six make 24 bytes, which is 32 base64 characters with no padding.
    EXPECT_EQ(encode_layer_data(kTiledSample, LayerEncoding::base64, 3),
              "AQAAAAIAAAADAAAAAAAAAOABAAAFAAAA");
}

// Texts that Tiled 1.8.2 wrote for the sample, as it indents them in a TMX file.
TEST(LayerData, ReadsTiledsOwnText) {
    // Each text keeps the white space around it, so the decoder must skip leading and trailing
    // line breaks and indents.
    const struct {
        const char* text;
        LayerEncoding encoding;
    } written[] = {
        {"\n1,2,3,\n0,480,5\n", LayerEncoding::csv},
        {"\n   AQAAAAIAAAADAAAAAAAAAOABAAAFAAAA\n  ", LayerEncoding::base64},
        {"\n   eJxjZGBgYAJiZgYIeMDIwMAKpAEHowDt\n  ", LayerEncoding::base64_zlib},
        {"H4sIAAAAAAAAA2NkYGBgAmJmBgh4wMjAwAqkAZ6zm9MYAAAA", LayerEncoding::base64_gzip},
    };
    for (const auto& w : written) EXPECT_EQ(decoded(w.text, w.encoding, 6), kTiledSample) << w.text;
}

TEST(LayerData, GzipAndZlibStreamsDifferAndEachReadsOnlyAsItself) {
    const std::vector<uint32_t> gids = random_gids(50);
    const std::string zlib = encode_layer_data(gids, LayerEncoding::base64_zlib, 5);
    const std::string gzip = encode_layer_data(gids, LayerEncoding::base64_gzip, 5);
    EXPECT_EQ(base64_bytes(zlib).at(0), 0x78);  // zlib header
    const std::vector<uint8_t> gz = base64_bytes(gzip);
    EXPECT_EQ(gz.at(0), 0x1f);  // gzip magic
    EXPECT_EQ(gz.at(1), 0x8b);
    EXPECT_EQ(decoded(zlib, LayerEncoding::base64_zlib, 50), gids);
    EXPECT_EQ(decoded(gzip, LayerEncoding::base64_gzip, 50), gids);
    std::vector<uint32_t> none;
    std::string error;
    // Both streams hold the same 50 gids, yet each must be refused when read as the other kind.
    EXPECT_FALSE(decode_layer_data(zlib, LayerEncoding::base64_gzip, 50, none, error));
    EXPECT_FALSE(decode_layer_data(gzip, LayerEncoding::base64_zlib, 50, none, error));
}

TEST(LayerData, Base64PaddingMayBeLeftOutButNotWrong) {
    const struct {
        const char* text;
        bool ok;
        size_t bytes;
    } cases[] = {{"QQ==", true, 1},  {"QQ", true, 1},        {"QUI=", true, 2},  {"QUI", true, 2},
                 {"QUJD", true, 3},  {"QQ=", false, 0},      {"Q===", false, 0}, {"Q", false, 0},
                 {"=QQ=", false, 0}, {"QQ==QQ==", false, 0}, {"QU*D", false, 0}};
    // Padding may be left out, but when present it must complete a group of four. "QQ=" and "Q==="
    // do not, a lone "Q" cannot hold a byte, and padding before or between groups is refused.
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes;
        bool too_long = false;
        EXPECT_EQ(decode_base64(c.text, 64, bytes, too_long), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(bytes.size(), c.bytes) << c.text;
        }
    }
}

// zlib3 and gzip3 hold three gids, so reading them with a count of 2 or 4 tests both sides of the
// cell count. Too many cells in a zlib stream are reported as "more than 2", not as an exact
// count. zlib3 cut to 12 characters is a stream broken off partway.
TEST(LayerData, BadDataFailsWithItsReason) {
    const std::vector<uint32_t> three = {1, 2, 3};
    const std::string zlib3 = encode_layer_data(three, LayerEncoding::base64_zlib, 3);
    const std::string gzip3 = encode_layer_data(three, LayerEncoding::base64_gzip, 3);
    const struct {
        std::string text;
        LayerEncoding encoding;
        size_t count;
        const char* reason;
    } cases[] = {
        {"1,2", LayerEncoding::csv, 3, "has 2 cells where the map has 3"},
        {"1,2,3,4", LayerEncoding::csv, 3, "has 4 cells where the map has 3"},
        {"", LayerEncoding::csv, 1, "has 0 cells where the map has 1"},
        {"1,x,3", LayerEncoding::csv, 3, "bad number in its CSV data (cell 2)"},
        {"1,2,3,", LayerEncoding::csv, 3, "bad number in its CSV data (cell 4)"},
        {"-1,2,3", LayerEncoding::csv, 3, "bad number in its CSV data (cell 1)"},
        {"4294967296,2,3", LayerEncoding::csv, 3, "bad number"},
        {"1;2;3", LayerEncoding::csv, 3, "bad separator in its CSV data (after cell 1)"},
        {"AQAA*AAA", LayerEncoding::base64, 1, "bad base64"},
        {"AQAAAAI=", LayerEncoding::base64, 1, "5 bytes of data, not whole 4-byte gids"},
        {"AQAAAA==", LayerEncoding::base64, 2, "has 1 cell where the map has 2"},
        {"AAAAAAAA", LayerEncoding::base64_zlib, 2, "corrupt zlib data"},
        {"AAAAAAAA", LayerEncoding::base64_gzip, 2, "corrupt gzip data"},
        {zlib3, LayerEncoding::base64_zlib, 2, "has more than 2 cells where the map has 2"},
        {gzip3, LayerEncoding::base64_gzip, 4, "has 3 cells where the map has 4"},
        {zlib3.substr(0, 12), LayerEncoding::base64_zlib, 3, "corrupt zlib data"},
    };
    // Reasons are matched as substrings, so the message may say more around them. The second
    // decode_error in the message runs only when the check fails, because gtest evaluates the
    // streamed message only then.
    for (const auto& c : cases)
        EXPECT_NE(decode_error(c.text, c.encoding, c.count).find(c.reason), std::string::npos)
            << c.text << " gave: " << decode_error(c.text, c.encoding, c.count);
}

TEST(LayerData, EncodingNamesAsTiledWritesThem) {
    const struct {
        const char *encoding, *compression;
        bool ok;
        LayerEncoding result;
        const char* reason;
    } cases[] = {
        {"csv", "", true, LayerEncoding::csv, ""},
        {"base64", "", true, LayerEncoding::base64, ""},
        {"base64", "zlib", true, LayerEncoding::base64_zlib, ""},
        {"base64", "gzip", true, LayerEncoding::base64_gzip, ""},
        {"base64", "zstd", false, {}, "zstd compression"},
        {"base64", "lzma", false, {}, "unknown compression \"lzma\""},
        {"csv", "zlib", false, {}, "unknown compression \"zlib\" of csv data"},
        {"hex", "", false, {}, "unknown encoding \"hex\""},
    };
    for (const auto& c : cases) {
        LayerEncoding got{};
        std::string error;
        ASSERT_EQ(layer_encoding(c.encoding, c.compression, got, error), c.ok) << c.encoding;
        if (c.ok) {
            EXPECT_EQ(got, c.result);
            // A parsed encoding must name itself back as the same pair of strings, with an empty
            // compression for csv and for plain base64.
            EXPECT_STREQ(encoding_name(got), c.encoding);
            EXPECT_STREQ(compression_name(got), c.compression);
        } else {
            EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        }
    }
}

// Texts of digits, separators, white space and strays, short and long, against the plain
// reader: the same gids, or the same reason for the same cell.
TEST(LayerData, CsvReadsAsThePlainReaderDoes) {
    // A fixed seed makes every failing text repeatable.
    std::mt19937 rng(21);
    // Digits make up 31 of the 47 characters and commas 7, so most texts are close to CSV, with
    // the odd sign, letter, dot, space, tab or line break.
    const std::string alphabet = "0123456789012345678901234567890,,,,,,,  \n\t\r-+x.";
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        // Every tenth round may run to 399 characters; the others stay under 40.
        const size_t length = rng() % (round % 10 == 0 ? 400 : 40);
        for (size_t i = 0; i < length; ++i) text += alphabet[rng() % alphabet.size()];
        if (round % 3 == 0)  // long runs of digits: past eight bytes and past 2^32
            text.insert(rng() % (text.size() + 1), std::string(1 + rng() % 12, char('0' + rng() % 10)));
        // Counts run from 0 to 29, so many texts disagree with the count, and the count refusals
        // get compared as well.
        const size_t count = rng() % 30;
        std::vector<uint32_t> got, want;
        std::string got_error, want_error;
        const bool ok = decode_layer_data(text, LayerEncoding::csv, count, got, got_error);
        // plain_csv is the reference. The two must agree on whether the text is accepted, then on
        // every gid or on the exact reason.
        ASSERT_EQ(ok, plain_csv(text, count, want, want_error)) << text;
        if (ok)
            ASSERT_EQ(got, want) << text;
        else
            ASSERT_EQ(got_error, want_error) << text;
    }
}
