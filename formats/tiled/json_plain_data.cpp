#include "formats/tiled/json_plain_data.h"

#include "formats/tiled/digit_run.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr std::string_view kDataKey = "data";
constexpr const char* kMostGid = "4294967295";
constexpr size_t kGidDigits = 10;

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool is_digit(char c) { return unsigned(uint8_t(c)) - '0' <= 9; }

const char* skip_space(const char* p, const char* end) {
    while (p != end && is_space(*p)) ++p;
    return p;
}

// A number as JSON writes it (no sign, no leading zero, no fraction) that fits a gid.
bool whole_gid(const char* digits, size_t length) {
    // "&" and "|", not "&&" and "||": lengths of 1 and 3 come in no order a branch can learn.
    if ((length == 0) | (length > kGidDigits) | ((length > 1) & (digits[0] == '0'))) return false;
    return length < kGidDigits || std::memcmp(digits, kMostGid, kGidDigits) <= 0;
}

// Per byte of a word, the high bit where the byte is zero; exact, with no borrow between bytes.
constexpr uint64_t kOnes = 0x0101010101010101, kHigh = kOnes * 0x80;
uint64_t zero_bytes(uint64_t w) { return ~(((w | kHigh) - kOnes) | w) & kHigh; }
uint64_t digit_bytes(uint64_t w) {
    const uint64_t at_least_0 = ((w | kHigh) - kOnes * '0') & kHigh;
    const uint64_t past_9 = ((w | kHigh) - kOnes * ('9' + 1)) & kHigh;
    return at_least_0 & ~past_9 & ~w;  // ~w: not a byte of 0x80 or more
}

// Eight bytes at a time over a list written without white space, "12,0,481,...": every byte
// a digit or a comma, never two commas together or one first, no number with a leading zero
// or of ten digits or more. Returns where the first number it did not vouch for begins (or
// the white space before it); the caller reads on from there a number at a time.
const char* compact_gids(const char* p, const char* end) {
#if !defined(__BYTE_ORDER__) || __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
    (void)end;
    return p;  // the first byte must be the lowest
#else
    constexpr uint64_t kLastByte = uint64_t(0x80) << 56;
    const char* number = p;  // where the number being read began
    size_t run = 0;          // its digits before `p`
    uint64_t comma_before = 0x80, digit_before = 0;  // of the byte before `p`, at the first byte
    while (end - p > 8) {  // the byte after the word is looked at too
        uint64_t w;
        std::memcpy(&w, p, 8);
        const uint64_t digit = digit_bytes(w), comma = zero_bytes(w ^ (kOnes * ','));
        if ((digit | comma) != kHigh) break;
        if (comma & ((comma << 8) | comma_before)) break;
        const uint64_t starts = digit & ~((digit << 8) | digit_before);
        const uint64_t digit_after = (digit >> 8) | (is_digit(p[8]) ? kLastByte : 0);
        if (zero_bytes(w ^ (kOnes * '0')) & starts & digit_after) break;
        if (!comma) {
            run += 8;
        } else {
            if (run + size_t(__builtin_ctzll(comma)) / 8 >= kGidDigits) break;
            const size_t last = size_t(63 - __builtin_clzll(comma)) / 8;
            number = p + last + 1;
            run = 7 - last;
        }
        comma_before = (comma & kLastByte) >> 56;
        digit_before = (digit & kLastByte) >> 56;
        p += 8;
    }
    return number;
#endif
}

// After "[": the closing bracket of a non-empty list of such numbers, or null.
const char* gid_list_end(const char* p, const char* end) {
    p = skip_space(p, end);
    if (p == end || *p == ']') return nullptr;
    p = skip_space(compact_gids(p, end), end);  // it may stop after a comma
    for (;;) {
        const char* digits = p;
        DigitRun run;
        if (short_digit_run(p, end, run))
            p += run.length;
        else
            while (p != end && is_digit(*p)) ++p;
        if (!whole_gid(digits, size_t(p - digits))) return nullptr;
        if (p == end) return nullptr;
        if (*p == ',' && p + 1 != end && is_digit(p[1])) {  // "1,2,3" again: a word at a time
            p = skip_space(compact_gids(p + 1, end), end);
            continue;
        }
        p = skip_space(p, end);
        if (p == end) return nullptr;
        if (*p == ']') return p;
        if (*p != ',') return nullptr;
        p = skip_space(p + 1, end);
    }
}

// After a quote: the closing quote of a non-empty string of printable ASCII without
// escapes, or null.
const char* plain_string_end(const char* p, const char* end) {
    const char* start = p;
    while (p != end && *p != '"') {
        if (*p < 0x20 || *p > 0x7e || *p == '\\') return nullptr;
        ++p;
    }
    return p == end || p == start ? nullptr : p;
}

// After an opening quote: its closing quote, or null when there is none.
const char* string_end(const char* p, const char* end) {
    while ((p = static_cast<const char*>(std::memchr(p, '"', size_t(end - p))))) {
        const char* slashes = p;
        while (slashes[-1] == '\\') --slashes;  // the opening quote stops it
        if ((p - slashes) % 2 == 0) return p;
        ++p;
    }
    return nullptr;
}

}  // namespace

std::vector<PlainData> find_plain_data(std::string_view text, size_t most) {
    std::vector<PlainData> found;
    const char *p = text.data(), *end = p + text.size();
    while (found.size() < most && (p = static_cast<const char*>(std::memchr(p, '"', size_t(end - p))))) {
        const char* name = p + 1;
        const char* close = string_end(name, end);
        if (!close) break;  // the parser says what is wrong
        const std::string_view word(name, size_t(close - name));
        p = skip_space(close + 1, end);
        if (p == end || *p != ':') continue;  // not a key
        if (word != kDataKey) continue;
        const char* value = skip_space(p + 1, end);
        if (value == end) break;
        const char* inside = value + 1;
        const bool string = *value == '"';
        const char* value_end = string ? plain_string_end(inside, end)
                                : *value == '[' ? gid_list_end(inside, end)
                                                : nullptr;
        if (!value_end) continue;  // read by the parser
        found.push_back({size_t(inside - text.data()), size_t(value_end - text.data()), string});
        p = value_end + string;
    }
    return found;
}
