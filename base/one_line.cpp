/*
 * Makes names and unchecked text printable on one line: control bytes are replaced, excerpts are
 * cut at 80 bytes, and bytes outside well-formed UTF-8 are written as \xNN.
 */
#include "base/one_line.h"

#include <cstddef>

namespace {

constexpr size_t kLongestExcerpt = 80;
constexpr char kDelete = 0x7f;

// The cast keeps bytes 0x80 and above, which may be negative as char, from counting as control
// characters.
bool is_control(char c) { return (unsigned char)c < 0x20; }

// The length of the well-formed UTF-8 sequence that `s` begins with, or 0.
size_t utf8_length(std::string_view s) {
    // A byte past the end reads as 0, which fails every continuation check, so a sequence cut
    // short gives 0.
    const auto byte = [&](size_t i) { return i < s.size() ? (unsigned char)s[i] : 0; };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return 1;
    const size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                        : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
    // The second byte's range rules out overlong forms, surrogates and code points past U+10FFFF.
    const unsigned char lo = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    const unsigned char hi = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    // For example E0 80 80, an overlong form, fails here because after E0 the second byte must be
    // at least A0.
    if (length == 0 || byte(1) < lo || byte(1) > hi) return 0;
    for (size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    return length;
}

}  // namespace

std::string one_line(std::string text, char stand_in) {
    for (char& c : text)
        if (is_control(c)) c = stand_in;
    return text;
}

std::string quoted_name(const std::string& name) { return "\"" + one_line(name) + "\""; }

std::string quoted_excerpt(std::string_view name) {
    std::string q = "\"";
    for (size_t i = 0; i < name.size() && i < kLongestExcerpt; ++i)
        q += is_control(name[i]) || name[i] == kDelete ? '?' : name[i];
    // An 81-byte name gives its first 80 bytes followed by ..." at the end.
    return q + (name.size() > kLongestExcerpt ? "...\"" : "\"");
}

std::string utf8_escaped(std::string_view text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < text.size();) {
        if (const size_t n = utf8_length(text.substr(i))) {
            out.append(text.substr(i, n));
            i += n;
            continue;
        }
        const unsigned char c = (unsigned char)text[i++];
        // A lone 0xC0, for example, becomes \xC0.
        out += {'\\', 'x', kHex[c >> 4], kHex[c & 15]};
    }
    return out;
}
