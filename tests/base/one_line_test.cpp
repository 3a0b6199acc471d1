// Text quoted in a message: well-formed UTF-8 kept, every other byte escaped.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include "base/one_line.h"

namespace {

// Decodes the code point and judges it, as the standard defines well-formed UTF-8.
size_t plain_utf8_length(const std::string& s, size_t i) {
    const unsigned char lead = (unsigned char)s[i];
    // Lead byte picks the length from its top bits: below 0x80 is 1, 110xxxxx is 2, 1110xxxx is 3,
    // 11110xxx is 4; continuation bytes and 0xF8 and above get 0. For example, 0xE2 >> 4 is 14, so
    // 3.
    const size_t n = lead < 0x80 ? 1 : lead >> 5 == 6 ? 2 : lead >> 4 == 14 ? 3 : lead >> 3 == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return 0;
    // Keeps only the lead's payload bits: 0x7F >> 2 is 0x1F for two bytes, 0x0F for three, 0x07
    // for four.
    uint32_t code = n == 1 ? lead : lead & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) {
        const unsigned char c = (unsigned char)s[i + k];
        // Every following byte must be 10xxxxxx.
        if (c >> 6 != 2) return 0;
        code = code << 6 | (c & 0x3F);
    }
    const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    // Rejects overlong forms (C0 AF gives 0x2F, below 0x80), values past U+10FFFF and surrogates.
    if (code < least[n] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return n;
}

std::string plain_escaped(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size();) {
        // A rejected sequence escapes only its first byte, then decoding restarts at the next one,
        // so E2 82 z becomes \xE2\x82z.
        if (const size_t n = plain_utf8_length(s, i)) {
            out += s.substr(i, n);
            i += n;
        } else {
            // Four characters "\xHH" plus the terminator.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", (unsigned char)s[i++]);
            out += hex;
        }
    }
    return out;
}

TEST(Utf8Escaped, KeepsWellFormedTextAndEscapesEveryOtherByte) {
    const struct {
        std::string text, escaped;
    } cases[] = {
        {"plain \t text", "plain \t text"},
        {"\xc3\xa9\xe2\x82\xac\xf0\x90\x8d\x88", "\xc3\xa9\xe2\x82\xac\xf0\x90\x8d\x88"},  // é€𐍈
        {"a\x80z", "a\\x80z"},
        {"\xff\xfe", "\\xFF\\xFE"},
        {"\xc0\xaf", "\\xC0\\xAF"},                  // overlong '/'
        {"\xed\xa0\x80", "\\xED\\xA0\\x80"},         // a surrogate
        {"\xf4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},  // past U+10FFFF
        {"\xe2\x82", "\\xE2\\x82"},                  // cut short
        {"\xe2\x82z", "\\xE2\\x82z"},
    };
    for (const auto& c : cases) EXPECT_EQ(utf8_escaped(c.text), c.escaped);
}

TEST(Utf8Escaped, AgreesWithADecoderOnAnyBytes) {
    std::mt19937 rng(5);
    for (int round = 0; round < 20000; ++round) {
        std::string text(rng() % 12, ' ');
        // Two thirds of the bytes are 0x80 or above, so multi-byte sequences, well-formed or not,
        // come often.
        for (char& c : text) c = char(rng() % 3 ? 0x80 + rng() % 0x80 : rng() % 0x80);
        SCOPED_TRACE(testing::PrintToString(text));
        ASSERT_EQ(utf8_escaped(text), plain_escaped(text));
    }
}

}  // namespace
