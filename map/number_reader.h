// The numbers of a map file, read from a descriptor in large chunks and parsed in place with
// std::from_chars, accepting what formatted extraction of a long long in the classic locale
// accepts: any white space between, an optional + or -, any number of leading zeros.
#pragma once

#include <charconv>
#include <climits>
#include <cstddef>
#include <memory>
#include <string>

enum class Got { number, end, junk, out_of_range };

constexpr size_t kReadChunk = size_t(1) << 20;
// A sign, 20 digits (more overflow whatever follows) and the character after them.
constexpr size_t kLongestNumber = 22;

class NumberReader {
public:
    explicit NumberReader(int fd);  // closes fd when done
    ~NumberReader();
    NumberReader(const NumberReader&) = delete;
    NumberReader& operator=(const NumberReader&) = delete;

    // The next number if it lies in lo..hi. A number must end at white space or the end of
    // the file ("7x" is junk); one too big for long long reads as out of range with `value`
    // at LLONG_MAX or LLONG_MIN.
    [[gnu::always_inline]] Got next(long long lo, long long hi, long long& value);
    int error() const { return error_; }  // errno of a failed read, or 0
    // The text up to the next line end (which is dropped), or to the end of the file; false
    // at the end. A line longer than `max` bytes reads as its first max + 1 bytes, the rest
    // skipped, so that its caller can refuse it.
    bool next_line(std::string& line, size_t max);

    // White space of the classic locale, as between the cells' numbers.
    static bool is_space(char c) { return c == ' ' || (unsigned char)(c - '\t') <= '\r' - '\t'; }

private:
    // Near a chunk's end, and whatever else is rare: refills, long runs of zeros, junk, overflow.
    Got next_slowly(long long lo, long long hi, long long& value);
    bool fill(size_t want);  // at least `want` bytes from p_ on, unless the file ends first

    int fd_;
    std::unique_ptr<char[]> buf_;
    const char *p_, *end_;
    bool eof_ = false;
    int error_ = 0;
};

// Inline, for a load calls it three times a cell; always, for GCC would otherwise call it from
// the cells' loop, which costs a load a tenth of its time.
inline Got NumberReader::next(long long lo, long long hi, long long& value) {
    const char* p = p_;
    while (p < end_ && is_space(*p)) ++p;
    if (size_t(end_ - p) < kLongestNumber) return next_slowly(lo, hi, value);
    if (unsigned(p[0] - '0') <= 9 && is_space(p[1])) {  // most numbers: a flag
        value = p[0] - '0';
        p_ = p + 1;
    } else {
        const bool negative = *p == '-';
        p += *p == '+' || *p == '-';
        unsigned long long magnitude = 0;
        const std::from_chars_result got = std::from_chars(p, end_, magnitude);
        const unsigned long long limit = negative ? 0ull - (unsigned long long)LLONG_MIN : LLONG_MAX;
        if (got.ptr == p || got.ptr == end_ || got.ec != std::errc() || magnitude > limit || !is_space(*got.ptr))
            return next_slowly(lo, hi, value);
        value = negative ? (long long)(0ull - magnitude) : (long long)magnitude;
        p_ = got.ptr;
    }
    return value < lo || value > hi ? Got::out_of_range : Got::number;
}
