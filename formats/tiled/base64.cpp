/*
 * Encodes and decodes standard base64 with '=' padding. Decoding uses a 256-entry table built at
 * compile time that gives each alphabet character its value, marks white space as skippable and
 * everything else as bad. It gathers four sextets into three bytes, then checks the padding and
 * writes the one or two bytes a partial final quad holds, checking the byte limit before each
 * write.
 */
#include "formats/tiled/base64.h"

#include <algorithm>
#include <array>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr int kSpace = -2, kBad = -1;

constexpr std::array<int8_t, 256> make_values() {
    std::array<int8_t, 256> v{};
    for (auto& x : v) x = kBad;
    for (int i = 0; i < 64; ++i) v[uint8_t(kAlphabet[i])] = int8_t(i);
    for (char c : {' ', '\t', '\n', '\r', '\f', '\v'}) v[uint8_t(c)] = kSpace;
    return v;
}

constexpr std::array<int8_t, 256> kValues = make_values();

bool is_space(char c) { return kValues[uint8_t(c)] == kSpace; }

}  // namespace

char* write_base64(const uint8_t* bytes, size_t size, char* out) {
    size_t i = 0;
    for (; i + 3 <= size; i += 3) {
        // Each full group of three bytes becomes a 24-bit value, split into four sextets, high
        // first.
        const uint32_t v = uint32_t(bytes[i]) << 16 | uint32_t(bytes[i + 1]) << 8 | bytes[i + 2];
        out[0] = kAlphabet[v >> 18];
        out[1] = kAlphabet[(v >> 12) & 63];
        out[2] = kAlphabet[(v >> 6) & 63];
        out[3] = kAlphabet[v & 63];
        out += 4;
    }
    if (i == size) return out;
    // One or two leftover bytes are zero-filled to three: one byte gives two characters and "==",
    // two give three and "=".
    const uint32_t v = uint32_t(bytes[i]) << 16 | (i + 1 < size ? uint32_t(bytes[i + 1]) << 8 : 0);
    out[0] = kAlphabet[v >> 18];
    out[1] = kAlphabet[(v >> 12) & 63];
    out[2] = i + 1 < size ? kAlphabet[(v >> 6) & 63] : '=';
    out[3] = '=';
    return out + 4;
}

void append_base64(const uint8_t* bytes, size_t size, std::string& out) {
    const size_t at = out.size();
    // Grows the string by exactly the encoded length and writes in place.
    out.resize(at + base64_size(size));
    write_base64(bytes, size, &out[at]);
}

bool decode_base64(std::string_view text, size_t limit, std::vector<uint8_t>& bytes,
                   bool& too_long) {
    too_long = false;
    bytes.clear();
    // The reservation never exceeds `limit`, so a long text allocates no more than that up front.
    bytes.reserve(std::min(limit, text.size() / 4 * 3));
    uint32_t acc = 0;
    int held = 0;  // sextets in acc
    size_t i = 0;
    // Stops at the first '='; everything after it may only be padding or white space.
    for (; i < text.size() && text[i] != '='; ++i) {
        int v = kValues[uint8_t(text[i])];
        if (v == kSpace) continue;
        if (v == kBad) return false;
        acc = acc << 6 | uint32_t(v);
        if (++held < 4) continue;
        // The limit is checked before each group of three is written, so `bytes` never grows past
        // it.
        if (bytes.size() + 3 > limit) return too_long = true, false;
        bytes.push_back(uint8_t(acc >> 16));
        bytes.push_back(uint8_t(acc >> 8));
        bytes.push_back(uint8_t(acc));
        acc = 0, held = 0;
    }
    int pads = 0;
    for (; i < text.size(); ++i) {
        if (text[i] == '=')
            ++pads;
        else if (!is_space(text[i]))
            return false;
    }
    // Two sextets make one byte ("xx=="), three make two ("xxx="); padding, if any, completes
    // the quad.
    if (held == 1 || (pads != 0 && held + pads != 4)) return false;
    // n leftover sextets hold n - 1 whole bytes: two sextets (12 bits) give one byte, acc >> 4;
    // three (18 bits) give two, acc >> 10 and acc >> 2.
    size_t tail = held == 0 ? 0 : size_t(held - 1);
    if (bytes.size() + tail > limit) return too_long = true, false;
    if (held >= 2) bytes.push_back(uint8_t(acc >> (held == 2 ? 4 : 10)));
    if (held == 3) bytes.push_back(uint8_t(acc >> 2));
    return true;
}
